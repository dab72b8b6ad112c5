#pragma once

#include <span>

// The twenty built-in pressure tables: rows (A, B) from row 0 to each table's last row, as the
// coefficient calculation produces them (regenerate with tools/gen_pressure_tables).
namespace polishsim {

struct BuiltinPressureTable {
  double radius;          // tool radius, compared by exact equality
  bool mot;               // selected under MOT
  bool tot;               // selected under TOT
  int lastRow;            // last valid row
  std::span<const double> a; // lastRow + 1 slopes
  std::span<const double> b; // lastRow + 1 intercepts
};

std::span<const BuiltinPressureTable> builtinPressureTables();

} // namespace polishsim
