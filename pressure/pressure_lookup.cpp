// SPDX-License-Identifier: GPL-3.0-or-later

#include "pressure/pressure_lookup.h"

#include <algorithm>
#include <cstddef>

#include "common/constants.h"
#include "common/numbers.h"

namespace polishsim {
namespace {

// Rows are offsets in grid steps; the step must be the double nearest to 0.005.
static_assert(kGridPitch == 0.005);

} // namespace

double pressureLookup(double offset, double x, const PressureTable &table,
                      std::int16_t &outOfRange) {
  outOfRange = 0;
  if (x < 0) {
    return 0.0;
  }
  const std::int16_t row = toInt16(offset / kGridPitch);
  if (row < 0) {
    return 0.0;
  }
  // A row above the stored rows counts as beyond the table even if lastIndex claims more.
  if (row > table.lastIndex || row >= kPressureRows) {
    outOfRange = 1;
    return 0.0;
  }
  const auto i = static_cast<std::size_t>(row);
  const double p = table.a[i] * x + table.b[i];
  if (p < 0) {
    return 0.0;
  }
  return p;
}

void clearTableTail(PressureTable &table) {
  for (int i = std::max(table.lastIndex + 1, 0); i < kPressureRows; ++i) {
    table.a[static_cast<std::size_t>(i)] = 0.0;
    table.b[static_cast<std::size_t>(i)] = 0.0;
  }
}

} // namespace polishsim
