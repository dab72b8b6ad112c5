#pragma once

#include "common/workspace.h"

namespace polishsim {

// Command10 "全周平均": sums turned copies of the removal into the averaged grid, fills the
// profile's rawRemoval and peakAverageRemoval and paints the average views. Returns false when
// refused (an invalid step).
bool averageFullCircle(Workspace& ws);

} // namespace polishsim
