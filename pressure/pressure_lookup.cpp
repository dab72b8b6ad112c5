// SPDX-License-Identifier: GPL-3.0-or-later

#include "pressure/pressure_lookup.h"

#include <algorithm>
#include <cstddef>

#include "common/constants.h"
#include "common/numbers.h"
#include "pressure/builtin_tables.h"

namespace polishsim {
namespace {

// Radius of the one table that serves both arrangements and the selection without pressure.
constexpr double kSameSizeRadius = 0.5;
// Rows are offsets in grid steps; the step must be the double nearest to 0.005.
static_assert(kGridPitch == 0.005);

const BuiltinPressureTable *findTable(double radius, bool mot) {
  for (const BuiltinPressureTable &t : builtinPressureTables()) {
    if (t.radius == radius && (mot ? t.mot : t.tot)) {
      return &t;
    }
  }
  return nullptr;
}

// Copies rows 0..lastRow and zeroes the rest; ew and em stay as they are.
void loadTable(PressureTable &table, const BuiltinPressureTable &source) {
  const int last =
      std::min({source.lastRow, kPressureRows - 1, static_cast<int>(source.a.size()) - 1,
                static_cast<int>(source.b.size()) - 1});
  for (int i = 0; i <= last; ++i) {
    table.a[static_cast<std::size_t>(i)] = source.a[static_cast<std::size_t>(i)];
    table.b[static_cast<std::size_t>(i)] = source.b[static_cast<std::size_t>(i)];
  }
  table.lastIndex = static_cast<std::int16_t>(last);
  clearTableTail(table);
}

} // namespace

std::int16_t selectPressureTable(Workspace &ws) {
  ws.tableLoaded = 0;
  const BuiltinPressureTable *source = nullptr;
  if (!ws.main.checked(Main::Check1)) {
    // Without pressure the 0.50 table is loaded whatever the radius.
    source = findTable(kSameSizeRadius, true);
  } else {
    source = findTable(ws.toolr, ws.main.checked(Main::Option1));
  }
  if (source != nullptr) {
    loadTable(ws.pressure, *source);
    ws.tableLoaded = 1;
  }
  return ws.tableLoaded;
}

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
