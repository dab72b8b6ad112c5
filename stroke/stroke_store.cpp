// SPDX-License-Identifier: GPL-3.0-or-later

#include "stroke/stroke_store.h"

#include <algorithm>

namespace polishsim {
namespace {

// Keeps the drawn path's points in two forms, canvas pixels and scaled coordinates, with BL_END as
// both last index and write position. A writer therefore moves BL_END first, then puts X and Y.
bool validIndex(int i) { return i >= 0 && i <= kStrokeLastIndex; }

} // namespace

std::int16_t BL_END(const StrokePath &path) { return path.BL_END; }

void setBL_END(StrokePath &path, std::int16_t value) {
  // For example, 400 becomes 350 and -5 becomes -1, the empty path.
  path.BL_END = static_cast<std::int16_t>(std::clamp<int>(value, -1, kStrokeLastIndex));
}

double TGETX(const StrokePath &path, std::int16_t i) {
  return validIndex(i) ? path.SPX[static_cast<std::size_t>(i)] : 0.0;
}

double TGETY(const StrokePath &path, std::int16_t i) {
  return validIndex(i) ? path.SPY[static_cast<std::size_t>(i)] : 0.0;
}

void TPUTX(StrokePath &path, double x) {
  if (validIndex(path.BL_END)) {
    const auto i = static_cast<std::size_t>(path.BL_END);
    path.SPX[i] = x;
    path.STX[i] = x * kStrokePixel;
  }
}

void TPUTY(StrokePath &path, double y) {
  if (validIndex(path.BL_END)) {
    const auto i = static_cast<std::size_t>(path.BL_END);
    path.SPY[i] = y;
    // The sign turns the canvas's downward y upward: y = 250 gives STY = -0.5.
    path.STY[i] = -y * kStrokePixel;
  }
}

} // namespace polishsim
