// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

#include "common/pressure_table.h"
#include "common/workspace.h"
#include "pressure/builtin_tables.h"

// The choice of the built-in pressure table for a pass or a map.
namespace polishsim {

// The table for a tool radius and arrangement (mot: mirror on top) under the pressure model:
// the built-in table of that radius, or the balanced table (pressure/balanced_pressure.h) made
// for it, which has the same shape; without pressure weighting the built-in 0.50 table whatever
// the radius and the model. Null when there is no table for that radius.
const BuiltinPressureTable *choosePressureTable(double toolRadius, bool pressureOn, bool mot,
                                                PressureModel model = PressureModel::BuiltinTables);

// The model the main window's switch (PP_MODEL) chooses.
PressureModel pressureModelOf(const Form &main);

// Copies rows 0..lastRow of a built-in table and zeroes the rest; ew and em stay as they are.
void loadPressureTable(PressureTable &table, const BuiltinPressureTable &source);

// Loads the table for ws.toolr, the arrangement and the model (Check1, Option1, PressureModel)
// into ws.pressure;
// returns and stores ws.tableLoaded (1 loaded, 0 no table for that radius).
std::int16_t selectPressureTable(Workspace &ws);

// The PressureModel switch: loads the table it now chooses for the radius of Text17 and the
// arrangement into ws.pressure, as the next pass would (the pressure map and the export read
// it), without a message.
void pressureModelSwitched(Workspace &ws);

} // namespace polishsim
