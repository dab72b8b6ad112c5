// SPDX-License-Identifier: GPL-3.0-or-later

#include "pressure/builtin_tables.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "common/constants.h"
#include "pressure/builtin_tables_data.h"

namespace polishsim {
namespace {

constexpr double area(double r) { return r * r * kPi; }

constexpr BuiltinTableRecipe overlap(double r, bool mot, int lastRow, int restartRow = -1) {
  return {r,          mot, !mot, lastRow, CoefficientForm::Overlap, area(r), kMomentTolerance,
          restartRow, -1,  0,    0};
}

// The tool of the mirror's size serves both arrangements. Its rows are those of the two-equal-
// discs form (every row from A = 0, B = 1 over the lens) for a force of 0.78, with the iteration
// ending once |M| < 0.0000004. At its last row, offset 0.485, the lens calculation drives A so
// low that no strip carries pressure and the force becomes 0; that row keeps the documented
// coefficients.
constexpr BuiltinTableRecipe kMirrorSizeTool{.radius = 0.50,
                                             .mot = true,
                                             .tot = true,
                                             .lastRow = 97,
                                             .form = CoefficientForm::SameSize,
                                             .forceTarget = 0.78,
                                             .momentTolerance = 0.0000004,
                                             .restartRow = -1,
                                             .fallbackRow = 97,
                                             .fallbackA = -6690.441406,
                                             .fallbackB = 232.0770323};

// Most tables are one run from row 0. Some were made in two runs, the second starting afresh at
// the row given: for TOT 0.25 to 0.45 (and MOT 0.35) that is the row where the radius's own
// step takes over; for MOT 0.40 and 0.45 the rows 21 and 41. With them the documented rows
// 38 and 42 (MOT 0.40, 0.45) and the last rows of TOT 0.25 to 0.45 and MOT 0.35 come out as
// documented.
constexpr std::array<BuiltinTableRecipe, 20> kRecipes{{
    kMirrorSizeTool,
    overlap(0.49, true, 93),
    overlap(0.48, true, 92),
    overlap(0.45, true, 85, 41),
    overlap(0.40, true, 77, 21),
    overlap(0.35, true, 66, 60),
    overlap(0.30, true, 54),
    overlap(0.25, true, 42),
    overlap(0.20, true, 33),
    overlap(0.15, true, 25),
    overlap(0.10, true, 16),
    overlap(0.48, false, 92),
    overlap(0.45, false, 87, 85),
    overlap(0.40, false, 76, 75),
    overlap(0.35, false, 66, 60),
    overlap(0.30, false, 57, 45),
    overlap(0.25, false, 47, 35),
    overlap(0.20, false, 37),
    overlap(0.15, false, 24),
    overlap(0.10, false, 15),
}};

constexpr std::size_t totalRows() {
  std::size_t n = 0;
  for (const auto &r : kRecipes) {
    n += static_cast<std::size_t>(r.lastRow) + 1;
  }
  return n;
}

std::array<BuiltinPressureTable, 20> makeTables() {
  std::array<BuiltinPressureTable, 20> tables{};
  const std::span<const double> a = builtinTableSlopes();
  const std::span<const double> b = builtinTableIntercepts();
  if (a.size() != totalRows() || b.size() != totalRows()) {
    return tables; // data missing or of another layout: no table at all
  }
  std::size_t offset = 0;
  for (std::size_t t = 0; t < kRecipes.size(); ++t) {
    const BuiltinTableRecipe &r = kRecipes[t];
    const auto rows = static_cast<std::size_t>(r.lastRow) + 1;
    tables[t] = {
        r.radius, r.mot, r.tot, r.lastRow, a.subspan(offset, rows), b.subspan(offset, rows)};
    offset += rows;
  }
  return tables;
}

class AlwaysYes final : public CoefficientObserver {
public:
  bool askContinue() override { return true; }
};

template <typename T> std::vector<T> firstRows(const std::array<T, kPressureRows> &v, int last) {
  return std::vector<T>(v.begin(), v.begin() + last + 1);
}

} // namespace

std::span<const BuiltinTableRecipe> builtinTableRecipes() { return kRecipes; }

std::span<const BuiltinPressureTable> builtinPressureTables() {
  static const std::array<BuiltinPressureTable, 20> tables = makeTables();
  if (tables[0].a.empty()) {
    return {};
  }
  return tables;
}

GeneratedTable generateBuiltinTable(const BuiltinTableRecipe &recipe) {
  CoefficientRun run;
  run.form = recipe.form;
  run.toolRadius = recipe.radius;
  run.mot = recipe.mot;
  run.forceTarget = recipe.forceTarget;
  run.momentTolerance = recipe.momentTolerance;
  PressureTable table;
  AlwaysYes yes;
  const LoadEvaluator evaluate = headlessEvaluator(run);
  CoefficientOutcome outcome;
  const bool restarts = recipe.restartRow > 0 && recipe.restartRow <= recipe.lastRow;
  run.kStart = 0;
  run.kEnd = static_cast<std::int16_t>(restarts ? recipe.restartRow - 1 : recipe.lastRow);
  outcome = runCoefficientCalculation(run, table, evaluate, yes);
  if (restarts && outcome.end == CoefficientEnd::Completed) {
    run.kStart = static_cast<std::int16_t>(recipe.restartRow);
    run.kEnd = static_cast<std::int16_t>(recipe.lastRow);
    outcome = runCoefficientCalculation(run, table, evaluate, yes);
  }
  GeneratedTable out;
  out.a = firstRows(table.a, recipe.lastRow);
  out.b = firstRows(table.b, recipe.lastRow);
  out.ew = firstRows(table.ew, recipe.lastRow);
  out.em = firstRows(table.em, recipe.lastRow);
  if (outcome.end != CoefficientEnd::Completed) {
    if (outcome.lastRow == recipe.fallbackRow && recipe.fallbackRow == recipe.lastRow) {
      const auto k = static_cast<std::size_t>(recipe.fallbackRow);
      out.a[k] = recipe.fallbackA;
      out.b[k] = recipe.fallbackB;
      out.fallback.push_back(recipe.fallbackRow);
    } else {
      out.complete = false;
    }
  }
  for (std::size_t k = 1; k < out.a.size(); ++k) {
    const bool fromFallback = !out.fallback.empty() && static_cast<int>(k) == recipe.fallbackRow;
    if (!fromFallback && !(std::fabs(out.ew[k]) < kForceTolerance)) {
      out.unconverged.push_back(static_cast<int>(k));
    }
  }
  out.a[0] = 0.0;
  out.b[0] = 1.0;
  return out;
}

} // namespace polishsim
