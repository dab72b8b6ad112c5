// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

#include "common/pressure_table.h"
#include "common/workspace.h"
#include "pressure/builtin_tables.h"

// The choice of the built-in pressure table for a pass or a map.
namespace polishsim {

// The built-in table for a tool radius and arrangement (mot: mirror on top); without pressure
// weighting the 0.50 table whatever the radius. Null when there is no table for that radius.
const BuiltinPressureTable *choosePressureTable(double toolRadius, bool pressureOn, bool mot);

// Copies rows 0..lastRow of a built-in table and zeroes the rest; ew and em stay as they are.
void loadPressureTable(PressureTable &table, const BuiltinPressureTable &source);

// Loads the built-in table for ws.toolr and the arrangement (Check1, Option1) into ws.pressure;
// returns and stores ws.tableLoaded (1 loaded, 0 no table for that radius).
std::int16_t selectPressureTable(Workspace &ws);

} // namespace polishsim
