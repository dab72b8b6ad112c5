// SPDX-License-Identifier: GPL-3.0-or-later

#include "pressure/pressure_selection.h"

#include <algorithm>
#include <cstddef>

#include "common/main_controls.h"
#include "pressure/balanced_pressure.h"
#include "pressure/pressure_lookup.h"

namespace polishsim {
namespace {

// Radius of the one table that serves both arrangements and the selection without pressure.
constexpr double kSameSizeRadius = 0.5;

// The radius is compared exactly, so only a value equal to the stored double matches. The first
// table with that radius and the flag of the wanted arrangement wins, and null means none fits.
const BuiltinPressureTable *findTable(double radius, bool mot) {
  for (const BuiltinPressureTable &t : builtinPressureTables()) {
    if (t.radius == radius && (mot ? t.mot : t.tot)) {
      return &t;
    }
  }
  return nullptr;
}

} // namespace

const BuiltinPressureTable *choosePressureTable(double toolRadius, bool pressureOn, bool mot,
                                                PressureModel model) {
  if (!pressureOn) {
    return findTable(kSameSizeRadius, true);
  }
  if (model == PressureModel::Balanced) {
    const BalancedTable *balanced = balancedTable(toolRadius, mot);
    // Points into the balanced table itself, so the caller gets a view of its rows and not a copy.
    return balanced != nullptr ? &balanced->rows : nullptr;
  }
  return findTable(toolRadius, mot);
}

PressureModel pressureModelOf(const Form &main) {
  return main.checked(Main::PressureModel) ? PressureModel::Balanced : PressureModel::BuiltinTables;
}

void loadPressureTable(PressureTable &table, const BuiltinPressureTable &source) {
  // The smallest limit wins: lastRow 100 with only 91 values in a gives 90. An empty a or b gives
  // -1, so nothing is copied and the whole table is cleared.
  const int last =
      std::min({source.lastRow, kPressureRows - 1, static_cast<int>(source.a.size()) - 1,
                static_cast<int>(source.b.size()) - 1});
  for (int i = 0; i <= last; ++i) {
    table.a[static_cast<std::size_t>(i)] = source.a[static_cast<std::size_t>(i)];
    table.b[static_cast<std::size_t>(i)] = source.b[static_cast<std::size_t>(i)];
  }
  table.lastIndex = static_cast<std::int16_t>(last);
  // Relies on the lastIndex stored just above.
  clearTableTail(table);
}

std::int16_t selectPressureTable(Workspace &ws) {
  // Cleared first, so a radius without a table returns 0; ws.pressure then keeps its previous
  // rows.
  ws.tableLoaded = 0;
  const BuiltinPressureTable *source =
      choosePressureTable(ws.toolr, ws.main.checked(Main::Check1), ws.main.checked(Main::Option1),
                          pressureModelOf(ws.main));
  if (source != nullptr) {
    loadPressureTable(ws.pressure, *source);
    ws.tableLoaded = 1;
  }
  return ws.tableLoaded;
}

void pressureModelSwitched(Workspace &ws) {
  // selectPressureTable reads ws.toolr, so the typed radius has to be stored before the call.
  ws.toolr = ws.main.number(Main::Text17);
  selectPressureTable(ws);
}

} // namespace polishsim
