// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <span>
#include <vector>

#include "pressure/pressure_calc.h"

// The twenty built-in pressure tables: rows (A, B) from row 0 to each table's last row, as the
// coefficient calculation produces them (regenerate with tools/gen_pressure_tables).
namespace polishsim {

struct BuiltinPressureTable {
  double radius;             // tool radius, compared by exact equality
  bool mot;                  // selected under MOT
  bool tot;                  // selected under TOT
  int lastRow;               // last valid row
  std::span<const double> a; // lastRow + 1 slopes
  std::span<const double> b; // lastRow + 1 intercepts
};

std::span<const BuiltinPressureTable> builtinPressureTables();

// How a built-in table is produced by the coefficient calculation, from row 0 to lastRow.
struct BuiltinTableRecipe {
  double radius;
  bool mot; // selected under MOT; the calculation runs under MOT when set, else under TOT
  bool tot; // selected under TOT
  int lastRow;
  CoefficientForm form;
  double forceTarget;     // total force of every row
  double momentTolerance; // |M| that ends an iteration
  // Row from which a second, fresh run (A = 0, B = 1 carried in) computes the rest of the table;
  // -1 when one run from row 0 makes the whole table.
  int restartRow;
  // A row where the calculation has no defined result (its force reaches 0, so B cannot be
  // rescaled) takes these coefficients instead; -1 when the table has no such row.
  int fallbackRow;
  double fallbackA;
  double fallbackB;
};

// The recipes in the order of the stored data (the same order as builtinPressureTables()).
std::span<const BuiltinTableRecipe> builtinTableRecipes();

// A table as the calculation produces it for a recipe: rows 0..lastRow, row 0 set to (0, 1).
struct GeneratedTable {
  std::vector<double> a;
  std::vector<double> b;
  std::vector<double> ew; // force error left by each row's last evaluation
  std::vector<double> em; // moment left by each row's last evaluation
  // Rows whose force still missed the tolerance after the last cycle.
  std::vector<int> unconverged;
  // Rows taken from the recipe's fallback.
  std::vector<int> fallback;
  // False when the calculation stopped early without a fallback for that row.
  bool complete = true;
};

// Runs the coefficient calculation for one recipe from row 0 to its last row, answering Yes to
// every convergence question.
GeneratedTable generateBuiltinTable(const BuiltinTableRecipe &recipe);

} // namespace polishsim
