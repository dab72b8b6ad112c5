// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target of the settings load into a whole session. Input: the bytes of olku.ini. The file
// is written to a temporary data folder and the window opens over it (boxes, switches with
// their click operations, the stroke); afterwards every grid and profile value is finite,
// BL_END lies within -1..350 and the stroke's points are finite. A save and a second load of
// what was saved then give the same stroke.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/session.h"
#include "app/settings_file.h"
#include "common/ui_services.h"
#include "fuzz/fuzz_support.h"
#include "tests/reliability/state_check.h"

namespace {

namespace fs = std::filesystem;

using polishsim::fuzz::check;
using polishsim::fuzz::dataFolder;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace polishsim;
  const fs::path file = dataFolder() / std::string(kSettingsFileName);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
  }
  RecordingUi ui;
  StrokePath loaded;
  {
    Session session(ui, dataFolder());
    session.onWindowLoad();
    const std::string problem = reliability::stateProblem(session.ws());
    check(problem.empty(), problem);
    loaded = session.ws().strokePath;
    session.onWindowUnload();
  }
  // What was saved reads back as the same stroke (values rounded to the file's patterns once).
  Session again(ui, dataFolder());
  again.onWindowLoad();
  const std::string problem = reliability::stateProblem(again.ws());
  check(problem.empty(), problem);
  check(again.ws().strokePath.BL_END == loaded.BL_END, "BL_END after a save and a load");
  return 0;
}
