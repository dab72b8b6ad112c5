// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

#include "common/polish_grid.h"
#include "common/workspace.h"

namespace polishsim {

inline constexpr const char *kBadAverageStepMessage =
    " 全周平均のステップは１以上の整数にしてください。";

// The value of removal that the copy turned about the mirror's centre by b degrees puts at the
// point (x, y) (mirror units, y downward): the nearest grid point of (x, y) turned by -b, or 0
// when that lies outside the grid's square.
double sampleRotated(const GridArray &removal, double b, double x, double y);

// Command10 "全周平均": sums turned copies of the removal into the averaged grid, fills the
// profile's rawRemoval and peakAverageRemoval and paints the average views. Returns false when
// refused (an invalid step).
bool averageFullCircle(Workspace &ws);

} // namespace polishsim
