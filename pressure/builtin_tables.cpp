#include "pressure/builtin_tables.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "common/constants.h"
#include "pressure/builtin_tables_data.h"

namespace polishsim {
namespace {

constexpr double area(double r) { return r * r * kPi; }

constexpr BuiltinTableRecipe overlap(double r, bool mot, int lastRow) {
  return {r, mot, !mot, lastRow, CoefficientForm::Overlap, area(r), kMomentTolerance, -1, 0, 0};
}

// The tool of the mirror's size serves both arrangements. Its rows are those of the two-equal-
// discs form (every row from A = 0, B = 1 over the lens) for a force of 0.78, with the iteration
// ending once |M| < 0.0000004. At its last row, offset 0.485, the lens calculation drives A so
// low that no strip carries pressure and the force becomes 0; that row keeps the published
// coefficients.
constexpr BuiltinTableRecipe kMirrorSizeTool{
    0.50, true,      true, 97,           CoefficientForm::SameSize,
    0.78, 0.0000004, 97,   -6690.441406, 232.0770323};

constexpr std::array<BuiltinTableRecipe, 20> kRecipes{{
    kMirrorSizeTool,          overlap(0.49, true, 93),  overlap(0.48, true, 92),
    overlap(0.45, true, 85),  overlap(0.40, true, 77),  overlap(0.35, true, 66),
    overlap(0.30, true, 54),  overlap(0.25, true, 42),  overlap(0.20, true, 33),
    overlap(0.15, true, 25),  overlap(0.10, true, 16),  overlap(0.48, false, 92),
    overlap(0.45, false, 87), overlap(0.40, false, 76), overlap(0.35, false, 66),
    overlap(0.30, false, 57), overlap(0.25, false, 47), overlap(0.20, false, 37),
    overlap(0.15, false, 24), overlap(0.10, false, 15),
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
  run.kStart = 0;
  run.kEnd = static_cast<std::int16_t>(recipe.lastRow);
  run.mot = recipe.mot;
  run.forceTarget = recipe.forceTarget;
  run.momentTolerance = recipe.momentTolerance;
  PressureTable table;
  AlwaysYes yes;
  const CoefficientOutcome outcome =
      runCoefficientCalculation(run, table, headlessEvaluator(run), yes);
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
