// SPDX-License-Identifier: GPL-3.0-or-later

// The fast sweep against the plain one: the same points in contact, the same values to 1e-12
// relative, the same early end, over harmonic and drawn strokes, both arrangements, every tool
// radius with a pressure table, pressure on and off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "common/constants.h"
#include "pressure/builtin_tables.h"
#include "pressure/pressure_selection.h"
#include "sim/fast_pass.h"
#include "sim/polishing_pass.h"
#include "tests/sim/reference_sweep.h"

namespace polishsim {
namespace {

using reference::PassOutcome;

PressureTable builtinTable(double radius, bool mot) {
  PressureTable t;
  for (const BuiltinPressureTable &b : builtinPressureTables()) {
    if (b.radius == radius && (mot ? b.mot : b.tot)) {
      for (int i = 0; i <= b.lastRow; ++i) {
        t.a[static_cast<std::size_t>(i)] = b.a[static_cast<std::size_t>(i)];
        t.b[static_cast<std::size_t>(i)] = b.b[static_cast<std::size_t>(i)];
      }
      t.lastIndex = static_cast<std::int16_t>(b.lastRow);
      return t;
    }
  }
  ADD_FAILURE() << "no built-in table for " << radius << (mot ? " MOT" : " TOT");
  return t;
}

// A steep law whose pressure reaches zero well inside the tool, row 0 included, so that the
// clamp to zero and the cut-off at x = 0 are crossed at many points.
PressureTable steepTable(int lastRow) {
  PressureTable t;
  for (int i = 0; i <= lastRow; ++i) {
    t.a[static_cast<std::size_t>(i)] = -2.0 - 0.37 * i;
    t.b[static_cast<std::size_t>(i)] = 0.6 + 0.011 * i;
  }
  t.lastIndex = static_cast<std::int16_t>(lastRow);
  return t;
}

// A drawn stroke: a wandering path of 50 points inside the given radius, some of them on grid
// points and one at the mirror's centre (the zero stroke position).
StrokePath wanderingPath(double reach, unsigned seed) {
  StrokePath path;
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> step(-0.06, 0.06);
  double x = 0.0;
  double y = 0.0;
  for (int k = 0; k < 50; ++k) {
    if (k % 7 == 3) {
      // On the grid: a whole number of pitches.
      x = std::round(x / kGridPitch) * kGridPitch;
      y = std::round(y / kGridPitch) * kGridPitch;
    }
    if (k == 20) {
      x = 0.0;
      y = 0.0;
    }
    path.STX[static_cast<std::size_t>(k)] = x;
    path.STY[static_cast<std::size_t>(k)] = y;
    x = std::clamp(x + step(gen), -reach, reach);
    y = std::clamp(y + step(gen), -reach, reach);
  }
  path.BL_END = 49;
  return path;
}

enum class TableKind { Builtin, Steep, Balanced };

// The balanced table of a radius as the pass loads it.
PressureTable balancedTable(double radius, bool mot) {
  PressureTable t;
  const BuiltinPressureTable *b = choosePressureTable(radius, true, mot, PressureModel::Balanced);
  if (b == nullptr) {
    ADD_FAILURE() << "no balanced table for " << radius;
    return t;
  }
  loadPressureTable(t, *b);
  return t;
}

struct PassCase {
  std::string name;
  bool mot;
  double toolr;
  bool pressure;
  bool drawn;
  double reach; // stroke amplitude (harmonic) or path radius (drawn)
  TableKind table = TableKind::Builtin;
  bool expectEarlyEnd = false;
};

void PrintTo(const PassCase &c, std::ostream *os) { *os << c.name; }

struct PassResult {
  GridArray removal;
  PassOutcome outcome;
  std::int16_t outOfRange = 0;
};

// The laps through sweepFastSteps, each lap's steps in one call.
PassOutcome runLapsBatched(const std::vector<std::vector<StrokePoint>> &laps, GridArray &removal,
                           const SweepSetup &setup, std::int16_t &outOfRange) {
  PassOutcome outcome;
  for (std::size_t k = 0; k < laps.size(); ++k) {
    const std::vector<StrokePoint> &lap = laps[k];
    std::vector<SweepStep> steps;
    for (std::size_t s = 1; s < lap.size(); ++s) {
      steps.push_back(
          {lap[s].x, lap[s].y, std::hypot(lap[s].x - lap[s - 1].x, lap[s].y - lap[s - 1].y)});
    }
    const std::size_t done = sweepFastSteps(removal, setup, steps, outOfRange);
    outcome.steps += static_cast<long>(std::min(done + 1, steps.size()));
    if (done < steps.size()) {
      outcome.completed = false;
      outcome.lap = static_cast<int>(k);
      outcome.step = static_cast<int>(done + 1);
      return outcome;
    }
  }
  return outcome;
}

// The sweeps over the same laps, from the same non-empty removal: plain, fast step by step, and
// fast with each lap's steps together.
struct Comparison {
  PassResult plain;
  PassResult fast;
  PassResult batched;
};

Comparison runBoth(const PassCase &c) {
  const PressureTable table = !c.pressure                      ? PressureTable{}
                              : c.table == TableKind::Steep    ? steepTable(60)
                              : c.table == TableKind::Balanced ? balancedTable(c.toolr, c.mot)
                                                               : builtinTable(c.toolr, c.mot);
  SweepSetup setup;
  setup.mot = c.mot;
  setup.pressure = c.pressure;
  setup.sameSize = c.toolr == kMirrorRadius;
  setup.toolr = c.toolr;
  setup.table = &table;

  std::vector<std::vector<StrokePoint>> laps;
  if (c.drawn) {
    laps = reference::drawnLaps(wanderingPath(c.reach, 7), kGridPitch);
  } else {
    HarmonicStroke h;
    h.amplitudeX = c.reach;
    h.amplitudeY = 0.6 * c.reach;
    h.shiftX = 0.013;
    h.shiftY = -0.021;
    h.ratioY = 2.0;
    h.phaseDeg = 30.0;
    laps = reference::harmonicLaps(h, 9);
  }

  Comparison r;
  // A previous pass already in the grid.
  for (int i = -kGridHalf; i <= kGridHalf; ++i) {
    for (int j = -kGridHalf; j <= kGridHalf; ++j) {
      r.plain.removal.at(i, j) = (i + 2 * j) % 5 == 0 ? 0.25 : 0.0;
    }
  }
  r.fast.removal = r.plain.removal;
  r.batched.removal = r.plain.removal;
  auto plainKernel = [](GridArray &g, const SweepSetup &s, double X, double Y, double d,
                        std::int16_t &f) { return reference::plainSweepStep(g, s, X, Y, d, f); };
  r.plain.outcome =
      reference::runLaps(laps, plainKernel, r.plain.removal, setup, r.plain.outOfRange);
  r.fast.outcome = reference::runLaps(laps, sweepFast, r.fast.removal, setup, r.fast.outOfRange);
  r.batched.outcome = runLapsBatched(laps, r.batched.removal, setup, r.batched.outOfRange);
  return r;
}

// Every grid value within 1e-12 relative, and exactly the same points touched.
void expectSameGrid(const GridArray &plain, const GridArray &fast) {
  int mismatches = 0;
  double worst = 0.0;
  for (int j = -kGridHalf; j <= kGridHalf; ++j) {
    for (int i = -kGridHalf; i <= kGridHalf; ++i) {
      const double p = plain.at(i, j);
      const double f = fast.at(i, j);
      const double scale = std::max(std::abs(p), std::abs(f));
      const double rel = scale == 0.0 ? 0.0 : std::abs(p - f) / scale;
      worst = std::max(worst, rel);
      if (rel > 1e-12 || ((p == 0.0) != (f == 0.0))) {
        if (++mismatches <= 5) {
          ADD_FAILURE() << "grid point (" << i << ", " << j << "): plain " << p << ", fast " << f;
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "largest relative difference " << worst;
}

class FastPassMatchesPlain : public ::testing::TestWithParam<PassCase> {};

TEST_P(FastPassMatchesPlain, SameRemovalAndSameEnd) {
  const PassCase &c = GetParam();
  const Comparison r = runBoth(c);
  ASSERT_GT(r.plain.outcome.steps, 0);
  EXPECT_EQ(r.fast.outcome.completed, r.plain.outcome.completed);
  EXPECT_EQ(r.fast.outcome.lap, r.plain.outcome.lap);
  EXPECT_EQ(r.fast.outcome.step, r.plain.outcome.step);
  EXPECT_EQ(r.fast.outOfRange, r.plain.outOfRange);
  EXPECT_EQ(!r.plain.outcome.completed, c.expectEarlyEnd) << "the case does not test what it says";
  expectSameGrid(r.plain.removal, r.fast.removal);
  // Together or one by one, the steps do the same arithmetic.
  EXPECT_EQ(r.batched.outcome.completed, r.plain.outcome.completed);
  EXPECT_EQ(r.batched.outcome.lap, r.plain.outcome.lap);
  EXPECT_EQ(r.batched.outcome.step, r.plain.outcome.step);
  EXPECT_EQ(r.batched.outOfRange, r.plain.outOfRange);
  EXPECT_TRUE(r.batched.removal.values == r.fast.removal.values);
}

std::vector<PassCase> passCases() {
  // Tool radii with a table under each arrangement, and how far the stroke may reach while
  // staying within the table (the offset is the centre distance under MOT; under TOT how far
  // the tool reaches past the rim).
  const std::vector<double> motRadii{0.50, 0.49, 0.48, 0.45, 0.40, 0.35,
                                     0.30, 0.25, 0.20, 0.15, 0.10};
  const std::vector<double> totRadii{0.50, 0.48, 0.45, 0.40, 0.35, 0.30, 0.25, 0.20, 0.15, 0.10};
  std::vector<PassCase> cases;
  auto radiusName = [](double r) { return std::to_string(static_cast<int>(std::lround(r * 100))); };
  for (int mode = 0; mode < 2; ++mode) {
    const bool mot = mode == 0;
    for (double r : mot ? motRadii : totRadii) {
      int lastRow = 0;
      for (const BuiltinPressureTable &b : builtinPressureTables()) {
        if (b.radius == r && (mot ? b.mot : b.tot)) {
          lastRow = b.lastRow;
        }
      }
      const double extent = lastRow * kGridPitch;
      const double inside = std::min(0.45, 0.8 * (mot || r == 0.5 ? extent : (0.5 - r) + extent));
      for (int drawn = 0; drawn < 2; ++drawn) {
        for (int pressure = 0; pressure < 2; ++pressure) {
          PassCase c;
          c.name = std::string(mot ? "Mot" : "Tot") + radiusName(r) +
                   (drawn ? "Drawn" : "Harmonic") + (pressure ? "Pressure" : "Plain");
          c.mot = mot;
          c.toolr = r;
          c.pressure = pressure != 0;
          c.drawn = drawn != 0;
          // Both strokes below reach a little beyond their amplitude from the centre.
          c.reach = 0.7 * inside;
          cases.push_back(c);
        }
      }
    }
  }
  // A steep law: the clamp to zero and the x = 0 cut-off all over the tool.
  cases.push_back({"MotSteep", true, 0.30, true, false, 0.2, TableKind::Steep});
  cases.push_back({"TotSteep", false, 0.30, true, true, 0.2, TableKind::Steep});
  cases.push_back({"TotSameSizeSteep", false, 0.50, true, true, 0.2, TableKind::Steep});
  // The balanced pressure, its steep rows where the load point nears the contact's edge
  // included: tabulated radii and one without a built-in table, strokes reaching past the rim.
  cases.push_back({"MotBalanced30", true, 0.30, true, false, 0.2, TableKind::Balanced});
  cases.push_back({"TotBalanced30", false, 0.30, true, false, 0.3, TableKind::Balanced});
  cases.push_back({"TotBalanced33Drawn", false, 0.33, true, true, 0.35, TableKind::Balanced});
  cases.push_back({"TotBalancedSameSize", false, 0.50, true, true, 0.3, TableKind::Balanced});
  cases.push_back(
      {"MotBalanced10OutOfRange", true, 0.10, true, false, 0.3, TableKind::Balanced, true});
  // Strokes that leave the table: the pass ends at the first point beyond it.
  cases.push_back(
      {"MotOutOfRangeHarmonic", true, 0.10, true, false, 0.3, TableKind::Builtin, true});
  cases.push_back({"MotOutOfRangeDrawn", true, 0.20, true, true, 0.3, TableKind::Builtin, true});
  cases.push_back(
      {"TotOutOfRangeHarmonic", false, 0.35, true, false, 0.45, TableKind::Builtin, true});
  cases.push_back(
      {"TotSameSizeOutOfRange", false, 0.50, true, false, 0.49, TableKind::Builtin, true});
  // A tool larger than the grid and one of radius zero, pressure off.
  cases.push_back({"MotHugeTool", true, 0.9, false, false, 0.3});
  cases.push_back({"TotPointTool", false, 0.0, false, true, 0.3});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, FastPassMatchesPlain, ::testing::ValuesIn(passCases()),
                         [](const auto &info) { return info.param.name; });

struct StepCase {
  std::string name;
  bool mot;
  double toolr;
  bool pressure;
  double X;
  double Y;
};

void PrintTo(const StepCase &c, std::ostream *os) { *os << c.name; }

class FastStepMatchesPlain : public ::testing::TestWithParam<StepCase> {
protected:
  void compare(std::int16_t flagOnEntry) {
    const StepCase &c = GetParam();
    const PressureTable table = builtinTable(c.toolr, c.mot);
    SweepSetup setup;
    setup.mot = c.mot;
    setup.pressure = c.pressure;
    setup.sameSize = c.toolr == kMirrorRadius;
    setup.toolr = c.toolr;
    setup.table = &table;
    GridArray plain;
    GridArray fast;
    std::int16_t plainFlag = flagOnEntry;
    std::int16_t fastFlag = flagOnEntry;
    reference::GridPoint end{};
    const bool plainDone = reference::plainSweepStep(plain, setup, c.X, c.Y, 0.02, plainFlag, &end);
    const bool fastDone = sweepFast(fast, setup, c.X, c.Y, 0.02, fastFlag);
    EXPECT_EQ(fastDone, plainDone) << "plain ended at (" << end.i << ", " << end.j << ")";
    EXPECT_EQ(fastFlag, plainFlag);
    expectSameGrid(plain, fast);
  }
};

// Single steps at telling positions: on grid points (contact and gate boundaries met exactly),
// at the centre (the zero vector's direction), over the corner (-100, -100).
TEST_P(FastStepMatchesPlain, FromAClearFlag) { compare(0); }

// A flag left set before the step ends it after the first grid point, which may still be added.
TEST_P(FastStepMatchesPlain, FromAFlagLeftSet) { compare(1); }

INSTANTIATE_TEST_SUITE_P(
    Steps, FastStepMatchesPlain,
    ::testing::Values(StepCase{"TotCentre", false, 0.35, true, 0.0, 0.0},
                      StepCase{"TotSameSizeCentre", false, 0.50, true, 0.0, 0.0},
                      StepCase{"MotSameSizeCentre", true, 0.50, true, 0.0, 0.0},
                      StepCase{"MotOnGrid", true, 0.30, true, 0.1, -0.05},
                      StepCase{"TotOnGrid", false, 0.25, true, 0.3, 0.2},
                      StepCase{"TotWhollyOnMirror", false, 0.30, true, 0.2, 0.0},
                      StepCase{"TotCornerPressure", false, 0.40, true, -0.3, -0.3},
                      StepCase{"TotCornerPlain", false, 0.40, false, -0.3, -0.3},
                      StepCase{"MotCornerPlain", true, 0.40, false, 0.3, 0.3},
                      StepCase{"MotBeyondTable", true, 0.10, true, 0.09, 0.0}),
    [](const auto &info) { return info.param.name; });

} // namespace
} // namespace polishsim
