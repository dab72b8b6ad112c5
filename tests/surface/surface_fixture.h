#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ui_services.h"
#include "common/workspace.h"
#include "surface/surface_handlers.h"

namespace polishsim::testing {

// A workspace with the surface handlers connected, a private data folder and a text log.
class SurfaceFixture : public ::testing::Test {
protected:
  SurfaceFixture() : dir(makeFolder()), ws(ui, dir) {
    registerSurfaceHandlers(ws, state);
    ws.canvas.setTextLog(&texts);
  }
  ~SurfaceFixture() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  static std::filesystem::path makeFolder() {
    static std::atomic<int> counter{0};
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "polishsim_surface_";
    name += info != nullptr ? info->name() : "x";
    name += '_';
    name += std::to_string(counter++);
    for (char &c : name) {
      if (c == '/') {
        c = '_';
      }
    }
    auto path = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
  }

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

  std::filesystem::path dir;
  RecordingUi ui;
  Workspace ws;
  SurfaceState state;
  std::vector<CanvasText> texts;
};

} // namespace polishsim::testing
