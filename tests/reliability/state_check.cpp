// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/reliability/state_check.h"

#include <array>
#include <cmath>
#include <sstream>
#include <utility>

#include "common/numbers.h"

namespace polishsim::reliability {
namespace {

std::string finiteProblem(const char *what, const double *values, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    if (!std::isfinite(values[k])) {
      std::ostringstream out;
      out << what << "[" << k << "] = " << values[k];
      return out.str();
    }
  }
  return {};
}

} // namespace

std::string stateProblem(const Workspace &ws) {
  if (auto p = finiteProblem("removal", ws.grid.removal.values.data(), kGridPoints); !p.empty()) {
    return p;
  }
  if (auto p = finiteProblem("averagedRemoval", ws.grid.averagedRemoval.values.data(), kGridPoints);
      !p.empty()) {
    return p;
  }
  const SurfaceProfile &pr = ws.profile;
  // The normal lengths and their changes are left out: a level chord (a flat base, a surface
  // with a flat part) has its normal parallel to the axis, held as an infinite length that the
  // graph leaves out and the labels show as dashes.
  const std::array<std::pair<const char *, const ProfileArray *>, 6> arrays{{
      {"rawRemoval", &pr.rawRemoval},
      {"windowSamples", &pr.windowSamples},
      {"smoothedRemoval", &pr.smoothedRemoval},
      {"baseSurface", &pr.baseSurface},
      {"baseScratch", &pr.baseScratch},
      {"surfaceHeight", &pr.surfaceHeight},
  }};
  for (const auto &[what, array] : arrays) {
    if (auto p = finiteProblem(what, array->values.data(), array->values.size()); !p.empty()) {
      return p;
    }
  }
  if (!std::isfinite(pr.peakAverageRemoval)) {
    return "peakAverageRemoval not finite";
  }
  // Every operation hides the progress bar again when it ends, refused or not.
  if (ws.main.visible(Main::ProgressBar1)) {
    return "ProgressBar1 left visible";
  }
  // The pass counter label follows the counter.
  const std::string &label = ws.main.text(Main::Label20);
  if (ws.grid.passCount == 0 ? label != "空" && label != "00"
                             : readNumber(label) != ws.grid.passCount) {
    return "Label20 \"" + label + "\" with passCount " + std::to_string(ws.grid.passCount);
  }
  if (ws.grid.passCount < 0) {
    return "passCount " + std::to_string(ws.grid.passCount);
  }
  if (ws.strokePath.BL_END < -1 || ws.strokePath.BL_END > kStrokeLastIndex) {
    return "BL_END " + std::to_string(ws.strokePath.BL_END);
  }
  const StrokePath &sp = ws.strokePath;
  for (const auto &[what, values] :
       std::array<std::pair<const char *, const std::array<double, kStrokeCapacity> *>, 4>{
           {{"STX", &sp.STX}, {"STY", &sp.STY}, {"SPX", &sp.SPX}, {"SPY", &sp.SPY}}}) {
    if (auto p = finiteProblem(what, values->data(), static_cast<std::size_t>(sp.BL_END + 1));
        !p.empty()) {
      return p;
    }
  }
  return {};
}

} // namespace polishsim::reliability
