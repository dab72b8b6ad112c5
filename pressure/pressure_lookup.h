// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

#include "common/pressure_table.h"

// The pressure of a table row at a point: arithmetic only (the choice of table is in
// pressure_selection.h).
namespace polishsim {

// P = A(i) x + B(i) for the row of the offset (offset / 0.005 rounded half to even), 0 for
// x < 0 or a negative P; sets outOfRange to 1 for a row above lastIndex (and returns 0).
double pressureLookup(double offset, double x, const PressureTable &table,
                      std::int16_t &outOfRange);

// Zeroes a and b above lastIndex.
void clearTableTail(PressureTable &table);

} // namespace polishsim
