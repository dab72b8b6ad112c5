// SPDX-License-Identifier: GPL-3.0-or-later

// Tests of the balanced pressure model: held still, the pressure the program applies (the
// balanced table through the pressure routines) against a direct solution of the same stated
// model by another method (a fine grid over the contact, a 2 x 2 solve, lift-off by iteration),
// its force and moment, and where the built-in tables are sound, its agreement with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "common/constants.h"
#include "pressure/balanced_pressure.h"
#include "pressure/pressure_at_point.h"
#include "pressure/pressure_selection.h"

namespace polishsim {
namespace {

constexpr int kCells = 150; // per side of each grid

// The tool held at one position, in the mirror's frame (mirror centre at the origin, the line
// of centres on the x axis).
struct Position {
  double toolRadius = 0.0;
  bool mot = true;
  double toolX = 0.0; // tool centre
  double loadX = 0.0; // the load point: mirror centre (MOT) or tool centre (TOT)
  double px = 0.0;    // the stroke position the routine takes
  int row = 0;
};

Position positionAt(double r, bool mot, int row) {
  Position p;
  p.toolRadius = r;
  p.mot = mot;
  p.row = row;
  const double offset = row * kGridPitch;
  if (mot) {
    // The routine's position is the mirror's centre seen from the tool's.
    p.toolX = -offset;
    p.loadX = 0.0;
    p.px = offset;
  } else {
    p.toolX = (kMirrorRadius - r) + offset;
    p.loadX = p.toolX;
    p.px = p.toolX;
  }
  return p;
}

bool inContact(const Position &p, double x, double y) {
  return x * x + y * y <= kMirrorRadius * kMirrorRadius &&
         (x - p.toolX) * (x - p.toolX) + y * y <= p.toolRadius * p.toolRadius;
}

// Cell centres of an n x n grid over [x1, x2] x [-h, h] that lie in the contact.
struct Grid {
  std::vector<double> x;
  std::vector<double> y;
  double cell = 0.0; // area of one cell
};

Grid contactGrid(const Position &p, double x1, double x2, int cells = kCells) {
  const double h = std::min(p.toolRadius, kMirrorRadius);
  Grid g;
  const double dx = (x2 - x1) / cells;
  const double dy = 2 * h / cells;
  g.cell = dx * dy;
  for (int i = 0; i < cells; ++i) {
    for (int j = 0; j < cells; ++j) {
      const double x = x1 + (i + 0.5) * dx;
      const double y = -h + (j + 0.5) * dy;
      if (inContact(p, x, y)) {
        g.x.push_back(x);
        g.y.push_back(y);
      }
    }
  }
  return g;
}

// The direct solution: P = alpha + beta (x - load) with force pi r^2 and no moment about the
// load point over the cells still touching; cells where it is negative are dropped and the line
// solved again until none is. Then the grid is laid again over what still touches, finer.
struct Direct {
  double alpha = 0.0;
  double beta = 0.0;
  double x1 = 0.0; // the touching part lies within x1 <= x <= x2
  double x2 = 0.0;
  double at(const Position &p, double x) const {
    return std::max(0.0, alpha + beta * (x - p.loadX));
  }
};

Direct solveDirect(const Position &p) {
  const double force = std::numbers::pi * p.toolRadius * p.toolRadius;
  Direct d;
  d.x1 = std::max(-kMirrorRadius, p.toolX - p.toolRadius);
  d.x2 = std::min(kMirrorRadius, p.toolX + p.toolRadius);
  for (int level = 0; level < 3; ++level) {
    const Grid g = contactGrid(p, d.x1, d.x2);
    std::vector<char> kept(g.x.size(), 1);
    for (int iteration = 0; iteration < 500; ++iteration) {
      double n0 = 0, n1 = 0, n2 = 0;
      for (std::size_t k = 0; k < g.x.size(); ++k) {
        if (kept[k] != 0) {
          const double u = g.x[k] - p.loadX;
          n0 += g.cell;
          n1 += g.cell * u;
          n2 += g.cell * u * u;
        }
      }
      const double det = n0 * n2 - n1 * n1;
      d.alpha = force * n2 / det;
      d.beta = -force * n1 / det;
      bool dropped = false;
      for (std::size_t k = 0; k < g.x.size(); ++k) {
        if (kept[k] != 0 && d.alpha + d.beta * (g.x[k] - p.loadX) < 0) {
          kept[k] = 0;
          dropped = true;
        }
      }
      if (!dropped) {
        break;
      }
    }
    // The next grid over the touching part, one cell wider on each side.
    double lo = d.x2;
    double hi = d.x1;
    for (std::size_t k = 0; k < g.x.size(); ++k) {
      if (kept[k] != 0) {
        lo = std::min(lo, g.x[k]);
        hi = std::max(hi, g.x[k]);
      }
    }
    const double step = (d.x2 - d.x1) / kCells;
    d.x1 = std::max(d.x1, lo - step);
    d.x2 = std::min(d.x2, hi + step);
  }
  return d;
}

// The pressure the program applies there: the balanced table through the pressure routine.
struct Applied {
  PressureTable table;
  PressureRoutine routine = nullptr;
  double toolRadius = 0.0;
  double at(const Position &p, double x, double y) {
    std::int16_t outOfRange = 0;
    const PressureInputs in{table, toolRadius, outOfRange};
    const double v = routine(in, p.px, 0.0, x, y);
    EXPECT_EQ(outOfRange, 0) << "row " << p.row;
    return v;
  }
};

Applied appliedModel(double r, bool mot, PressureModel model) {
  Applied a;
  const BuiltinPressureTable *source = choosePressureTable(r, true, mot, model);
  EXPECT_NE(source, nullptr);
  if (source != nullptr) {
    loadPressureTable(a.table, *source);
  }
  a.routine = pressureRoutineFor(mot, r);
  a.toolRadius = r;
  return a;
}

// Twenty rows spread from 0 to the table's last.
std::vector<int> twentyRows(int lastRow) {
  std::vector<int> rows;
  for (int i = 0; i < 20; ++i) {
    rows.push_back(static_cast<int>(std::lround(i * lastRow / 19.0)));
  }
  return rows;
}

struct Arrangement {
  double radius;
  bool mot;
};

void PrintTo(const Arrangement &a, std::ostream *os) {
  *os << (a.mot ? "MOT " : "TOT ") << a.radius;
}

std::vector<Arrangement> tabulated() {
  std::vector<Arrangement> out;
  for (const BuiltinPressureTable &t : builtinPressureTables()) {
    if (t.mot) {
      out.push_back({t.radius, true});
    }
    if (t.tot) {
      out.push_back({t.radius, false});
    }
  }
  return out;
}

std::string nameOf(const ::testing::TestParamInfo<Arrangement> &info) {
  return std::string(info.param.mot ? "Mot" : "Tot") +
         std::to_string(static_cast<int>(std::lround(info.param.radius * 100)));
}

class BalancedModel : public ::testing::TestWithParam<Arrangement> {};

// Held still at twenty offsets, the applied pressure is the direct solution within 1 % of the
// peak, and it carries the load (0.5 %) with no moment about the load point (0.1 % of load
// times tool radius).
TEST_P(BalancedModel, MatchesTheDirectSolutionAndBalancesTheLoad) {
  const Arrangement &c = GetParam();
  const BalancedTable *table = balancedTable(c.radius, c.mot);
  ASSERT_NE(table, nullptr);
  // The table reaches to where the load point leaves the contact, less half a row.
  EXPECT_GE((table->rows.lastRow + 1.5) * kGridPitch, c.radius);
  Applied applied = appliedModel(c.radius, c.mot, PressureModel::Balanced);
  const double load = std::numbers::pi * c.radius * c.radius;
  for (int row : twentyRows(table->rows.lastRow)) {
    const Position p = positionAt(c.radius, c.mot, row);
    const Direct direct = solveDirect(p);
    // Compare over the whole contact, then integrate over the touching part.
    const Grid whole = contactGrid(p, std::max(-kMirrorRadius, p.toolX - c.radius),
                                   std::min(kMirrorRadius, p.toolX + c.radius));
    double peak = 0.0;
    double worst = 0.0;
    for (std::size_t k = 0; k < whole.x.size(); ++k) {
      const double want = direct.at(p, whole.x[k]);
      peak = std::max(peak, want);
      worst = std::max(worst, std::abs(applied.at(p, whole.x[k], whole.y[k]) - want));
    }
    const Grid touching = contactGrid(p, direct.x1, direct.x2);
    for (std::size_t k = 0; k < touching.x.size(); ++k) {
      const double want = direct.at(p, touching.x[k]);
      peak = std::max(peak, want);
      worst = std::max(worst, std::abs(applied.at(p, touching.x[k], touching.y[k]) - want));
    }
    ASSERT_GT(peak, 0.0);
    EXPECT_LE(worst, 0.01 * peak) << "row " << row << ", peak " << peak;
    double force = 0.0;
    double moment = 0.0;
    for (std::size_t k = 0; k < touching.x.size(); ++k) {
      const double v = applied.at(p, touching.x[k], touching.y[k]) * touching.cell;
      force += v;
      moment += v * (touching.x[k] - p.loadX);
    }
    EXPECT_NEAR(force, load, 0.005 * load) << "row " << row;
    EXPECT_LE(std::abs(moment), 0.001 * load * c.radius) << "row " << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Tabulated, BalancedModel, ::testing::ValuesIn(tabulated()), nameOf);

// Whether a built-in row itself carries its table's load (1 %) with little moment (0.5 % of
// load times radius), from the exact integrals of its law over the contact, clipped where
// negative.
bool rowBalances(double r, bool mot, int row, double a, double b, double target) {
  const DiscPair discs = discsAtOffset(r, mot, row * kGridPitch);
  const OverlapExtent e = overlapExtent(discs);
  const double load = discs.lowerRadius - discs.shift;
  double from = e.from;
  double to = e.to;
  if (a < 0) {
    to = std::min(to, -b / a);
  } else if (a > 0) {
    from = std::max(from, -b / a);
  }
  const AreaMoments m = overlapMoments(discs, from, to, load);
  const double force = (a * load + b) * m.area + a * m.first;
  const double moment = (a * load + b) * m.first + a * m.second;
  return std::abs(force - target) <= 0.01 * target && std::abs(moment) <= 0.005 * target * r;
}

// The largest difference of two applied pressures along the line of centres (where the peak
// lies), over the peak of the first.
double lineDifference(Applied &model, Applied &other, const Position &p) {
  const double x1 = std::max(-kMirrorRadius, p.toolX - p.toolRadius);
  const double x2 = std::min(kMirrorRadius, p.toolX + p.toolRadius);
  double peak = 0.0;
  double worst = 0.0;
  for (int i = 0; i <= 4000; ++i) {
    const double x = x1 + (x2 - x1) * i / 4000.0;
    if (!inContact(p, x, 0.0)) {
      continue;
    }
    const double want = model.at(p, x, 0.0);
    peak = std::max(peak, want);
    worst = std::max(worst, std::abs(other.at(p, x, 0.0) - want));
  }
  return worst / peak;
}

// Where the built-in tables are sound (mirror on top, and the mirror-size tool either way up)
// the two models agree within 2 % of the peak pressure at every row that itself balances its
// table's load (the mirror-size tool's table carries 0.78 instead of pi / 4). A few rows do
// not: the last rows of MOT 0.10, 0.15 and 0.20 (1.19, 1.51 and 0.88 of the load) and single
// rows where the calculation stopped early (MOT 0.10 row 3, 0.50 row 72); at most two a table.
TEST(BalancedModelAgainstTables, AgreesWhereTheTablesAreSound) {
  const std::span<const BuiltinTableRecipe> recipes = builtinTableRecipes();
  const std::span<const BuiltinPressureTable> builtins = builtinPressureTables();
  ASSERT_EQ(recipes.size(), builtins.size());
  for (std::size_t t = 0; t < builtins.size(); ++t) {
    const BuiltinPressureTable &builtin = builtins[t];
    for (bool mot : {true, false}) {
      if (!(mot ? builtin.mot : builtin.tot) || (!mot && builtin.radius != kMirrorRadius)) {
        continue;
      }
      const double r = builtin.radius;
      Applied balanced = appliedModel(r, mot, PressureModel::Balanced);
      Applied tables = appliedModel(r, mot, PressureModel::BuiltinTables);
      int unsound = 0;
      for (int row = 0; row <= builtin.lastRow; ++row) {
        const auto k = static_cast<std::size_t>(row);
        if (!rowBalances(r, mot, row, builtin.a[k], builtin.b[k], recipes[t].forceTarget)) {
          ++unsound;
          continue;
        }
        EXPECT_LE(lineDifference(balanced, tables, positionAt(r, mot, row)), 0.02)
            << (mot ? "MOT " : "TOT ") << r << " row " << row;
      }
      EXPECT_LE(unsound, 2) << (mot ? "MOT " : "TOT ") << r;
    }
  }
}

// Under TOT a smaller tool reaching past the edge is where the tables went wrong: there the
// balanced model differs from them by far more than the 2 % above (the check that the test
// above can tell the two apart).
TEST(BalancedModelAgainstTables, DiffersForASmallerToolOnTopPastTheEdge) {
  const double r = 0.25;
  Applied balanced = appliedModel(r, false, PressureModel::Balanced);
  Applied tables = appliedModel(r, false, PressureModel::BuiltinTables);
  const Position p = positionAt(r, false, 20);
  const Grid g = contactGrid(p, p.toolX - r, kMirrorRadius);
  double peak = 0.0;
  double worst = 0.0;
  for (std::size_t k = 0; k < g.x.size(); ++k) {
    const double want = balanced.at(p, g.x[k], g.y[k]);
    peak = std::max(peak, want);
    worst = std::max(worst, std::abs(tables.at(p, g.x[k], g.y[k]) - want));
  }
  EXPECT_GT(worst, 0.2 * peak);
}

// Every radius up to the mirror's has a table, not only the tabulated ones; none beyond it or
// at zero, and the choice without pressure stays the built-in 0.50 table.
TEST(BalancedModelChoice, ServesEveryRadiusUpToTheMirrorsOwn) {
  for (double r : {0.01, 0.123, 0.33, 0.499}) {
    for (bool mot : {true, false}) {
      const BuiltinPressureTable *t = choosePressureTable(r, true, mot, PressureModel::Balanced);
      ASSERT_NE(t, nullptr) << r;
      EXPECT_EQ(t->radius, r);
      EXPECT_EQ(t, choosePressureTable(r, true, mot, PressureModel::Balanced)) << "made once";
      EXPECT_EQ(t->a.size(), static_cast<std::size_t>(t->lastRow) + 1);
      EXPECT_EQ(t->a[0], 0.0);
      EXPECT_EQ(t->b[0], 1.0);
    }
    EXPECT_EQ(choosePressureTable(r, true, true), nullptr) << "no built-in table for " << r;
  }
  for (double r : {0.0, -0.1, 0.51, std::nan("")}) {
    EXPECT_EQ(choosePressureTable(r, true, false, PressureModel::Balanced), nullptr) << r;
  }
  EXPECT_EQ(choosePressureTable(0.33, false, false, PressureModel::Balanced),
            choosePressureTable(0.50, false, true));
}

// Off the mirror entirely there is no contact and no law; with the load point outside the
// contact (the mirror's centre beyond the tool's edge under MOT) none either.
TEST(BalancedLaw, NoLawWithoutContactOrWithTheLoadOutsideIt) {
  const double load = std::numbers::pi * 0.2 * 0.2;
  EXPECT_FALSE(balancedLaw(discsAtOffset(0.2, false, 0.45), load).balanced);
  EXPECT_FALSE(balancedLaw(discsAtOffset(0.2, true, 0.75), load).balanced);
  EXPECT_FALSE(balancedLaw(discsAtOffset(0.2, true, 0.21), load).balanced);
  EXPECT_TRUE(balancedLaw(discsAtOffset(0.2, true, 0.19), load).balanced);
}

// A tool wholly under the mirror (MOT) has the closed form A = -4 d / r^2, B = 1 + 4 d / r
// while the far edge keeps contact (d <= r / 4).
TEST(BalancedLaw, WholeToolUnderTheMirrorHasTheClosedForm) {
  const double r = 0.3;
  for (double d : {0.01, 0.04, 0.07}) {
    const BalancedLaw law = balancedLaw(discsAtOffset(r, true, d), std::numbers::pi * r * r);
    ASSERT_TRUE(law.balanced);
    EXPECT_NEAR(law.a, -4 * d / (r * r), 1e-9) << d;
    EXPECT_NEAR(law.b, 1 + 4 * d / r, 1e-9) << d;
  }
}

} // namespace
} // namespace polishsim
