// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/commands.h"
#include "common/ui_services.h"
#include "common/workspace.h"
#include "tests/support/temp_folder.h"

namespace polishsim::testing {

// A workspace with the surface rows of the command table connected, a private data folder and a
// text log.
class SurfaceFixture : public ::testing::Test {
protected:
  SurfaceFixture() : dir(folder.path()), ws(ui, dir) {
    connectCommands(ws, states, {CommandArea::Surface});
    ws.canvas.setTextLog(&texts);
  }
  void SetUp() override { ASSERT_FALSE(dir.empty()); }

  // Count of pixels of one colour in a rectangle (both corners included).
  int countPixels(Rgb colour, int x1, int y1, int x2, int y2) const {
    int count = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (ws.canvas.at(x, y) == colour) {
          ++count;
        }
      }
    }
    return count;
  }

  std::vector<std::string> textsDrawn() const {
    std::vector<std::string> out;
    for (const auto &t : texts) {
      out.push_back(t.text);
    }
    return out;
  }

  test_support::TempFolder folder{"polishsim-surface"};
  std::filesystem::path dir;
  RecordingUi ui;
  Workspace ws;
  CommandStates states;
  SurfaceState &state = states.surface;
  std::vector<CanvasText> texts;
};

} // namespace polishsim::testing
