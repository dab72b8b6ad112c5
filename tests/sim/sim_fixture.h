// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/main_controls.h"
#include "common/stroke_controls.h"
#include "common/ui_services.h"
#include "common/workspace.h"

namespace polishsim::testing {

// The main window's boxes, check boxes and options at the settings defaults, pressure off.
inline void setDefaultBoxes(Workspace &ws) {
  ws.main.setText(Main::Text11, "0.05");
  ws.main.setText(Main::Text6, "0.30");
  ws.main.setText(Main::Text8, "0.00");
  ws.main.setText(Main::Text16, "0.00");
  ws.main.setText(Main::Text12, "01");
  ws.main.setText(Main::Text13, "000");
  ws.main.setText(Main::Text17, "0.50");
  ws.main.setText(Main::Text9, "036");
  ws.main.setText(Main::Text10, "036");
  ws.main.setChecked(Main::Check1, false);
  ws.main.setChecked(Main::Check2, false);
  ws.main.setChecked(Main::Check3, true);
  ws.main.setChecked(Main::Check4, true);
  ws.main.setChecked(Main::Option1, true);
  ws.stroke.setText(StrokeCtl::Text1, "06");
  ws.stroke.setText(StrokeCtl::Text2, "05");
}

// A workspace with the main window's boxes at the settings defaults (pressure off).
class SimFixture : public ::testing::Test {
protected:
  SimFixture() : ws(ui, std::filesystem::temp_directory_path()) {
    ws.canvas.setTextLog(&texts);
    setDefaults();
  }

  void setDefaults() { setDefaultBoxes(ws); }

  // Every element of both grids is a finite number.
  bool gridsFinite() const {
    for (double v : ws.grid.removal.values) {
      if (!std::isfinite(v))
        return false;
    }
    for (double v : ws.grid.averagedRemoval.values) {
      if (!std::isfinite(v))
        return false;
    }
    return true;
  }

  RecordingUi ui;
  Workspace ws;
  std::vector<CanvasText> texts;
};

} // namespace polishsim::testing
