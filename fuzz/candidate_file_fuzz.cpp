// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target of the planner's candidate file: any bytes give either a message (naming a line
// the file has, when it names one) and no candidate, or candidates that are all usable, with
// finite values, at most one per line after the header.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/text_lines.h"
#include "plan/plan_library.h"

namespace {

void check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace polishsim;
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  const CandidateLibrary lib = readCandidateCsv(bytes, CandidateStroke{});
  int lineCount = 0;
  polishsim::TextLines lines(bytes);
  for (std::string_view line; lines.next(line);) {
    lineCount = lines.number();
  }
  if (!lib.problem.empty()) {
    check(lib.candidates.empty());
    // "  候補ファイルの N 行目...": N is a line of the file.
    const std::string_view prefix = "  候補ファイルの ";
    if (lib.problem.starts_with(prefix)) {
      const long n = std::strtol(lib.problem.c_str() + prefix.size(), nullptr, 10);
      check(n >= 2 && n <= lineCount);
    }
    return 0;
  }
  check(!lib.candidates.empty());
  check(static_cast<int>(lib.candidates.size()) < lineCount);
  for (const CandidateStroke &c : lib.candidates) {
    for (const double v : {c.XL, c.YL, c.OX, c.OY, c.HZ, c.XK, c.TL}) {
      check(std::isfinite(v));
    }
    check(!candidateProblem(c).has_value());
  }
  return 0;
}
