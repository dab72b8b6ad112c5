// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/settings_file.h"
#include "common/main_controls.h"
#include "common/stroke_controls.h"
#include "common/ui_services.h"
#include "common/workspace.h"

namespace polishsim::testing {

// The main window's boxes, check boxes and options at the settings defaults (the texts from
// the settings-key table), pressure off.
inline void setDefaultBoxes(Workspace &ws) {
  for (Main box : {Main::Text11, Main::Text6, Main::Text8, Main::Text16, Main::Text12, Main::Text13,
                   Main::Text17, Main::Text9, Main::Text10}) {
    ws.main.setText(box, std::string(settingDefault(box)));
  }
  ws.main.setChecked(Main::Check1, false);
  ws.main.setChecked(Main::Check2, false);
  ws.main.setChecked(Main::Check3, true);
  ws.main.setChecked(Main::Check4, true);
  ws.main.setChecked(Main::Option1, true);
  for (StrokeCtl box : {StrokeCtl::Text1, StrokeCtl::Text2}) {
    ws.stroke.setText(box, std::string(settingDefault(box)));
  }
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
