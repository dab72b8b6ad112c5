// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target of the surface file load. Input: the bytes of a surface file MENDTF.ini. It is
// loaded with Command34; afterwards the state is sound, the base is finite and mirrored, and an
// unusable base stays rejected: ticking re-polish shows the message and removes the tick.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/session.h"
#include "common/ui_services.h"
#include "fuzz/fuzz_support.h"
#include "surface/curvature.h"
#include "surface/surface_files.h"
#include "tests/reliability/state_check.h"

namespace {

using polishsim::fuzz::check;
using polishsim::fuzz::dataFolder;

int count(const std::vector<std::string> &texts, std::string_view text) {
  int n = 0;
  for (const std::string &t : texts) {
    n += t == text ? 1 : 0;
  }
  return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace polishsim;
  {
    std::ofstream out(surfaceFilePath(dataFolder(), "F"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
  }
  RecordingUi ui;
  Session session(ui, dataFolder());
  session.onWindowLoad();
  Workspace &ws = session.ws();
  ws.main.setChecked(Main::Check6, false);
  ws.main.setText(Main::Text24, "F");
  ws.main.click(Main::Command34);
  std::string problem = reliability::stateProblem(ws);
  check(problem.empty(), problem);
  for (int k = 0; k <= 101; ++k) {
    check(ws.profile.baseSurface[k] == ws.profile.baseSurface[-k], "base mirrored");
  }
  const bool usable = hasUsableBase(ws.profile);
  const int before = count(ui.messages, kNoUsableBaseMessage);
  ws.main.setChecked(Main::Check6, true);
  const int after = count(ui.messages, kNoUsableBaseMessage);
  if (usable) {
    check(after == before, "a usable base was refused");
    check(ws.main.checked(Main::Check6), "re-polish lost its tick with a usable base");
  } else {
    check(after == before + 1, "an unusable base was not refused");
    check(!ws.main.checked(Main::Check6), "re-polish kept its tick without a usable base");
    check(!hasUsableBase(ws.profile), "the rejected base became usable");
  }
  problem = reliability::stateProblem(ws);
  check(problem.empty(), problem);
  return 0;
}
