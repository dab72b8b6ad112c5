// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/constants.h"
#include "plan/average_peak.h"
#include "plan/plan_library.h"
#include "plan/unit_profiles.h"
#include "sim/fast_average.h"

namespace polishsim {
namespace {

// The pass's own full-circle average over the whole grid: its row y = 0 and its peak.
AverageRowAndPeak wholeAverage(const GridArray &removal, int step) {
  const auto average = std::make_unique<GridArray>();
  {
    TurnedCopies copies(removal, *average);
    for (int b = 0; b <= 359; b += step) {
      const double phi = b / kDegreesPerRadian;
      copies.add(std::cos(phi), std::sin(phi));
    }
    copies.finish();
  }
  AverageRowAndPeak out;
  for (double v : average->values) {
    if (v > out.peak && std::isfinite(v)) {
      out.peak = v;
    }
  }
  for (int i = -kGridHalf; i <= kGridHalf; ++i) {
    out.row[static_cast<std::size_t>(i + kGridHalf)] = average->at(i, 0);
  }
  return out;
}

void expectSameAverage(const GridArray &removal, int step, const std::string &what) {
  const AverageRowAndPeak fast = averagedRowAndPeak(removal, step);
  const AverageRowAndPeak whole = wholeAverage(removal, step);
  // The same numbers, not merely close ones: the plan's profiles are scaled by this peak.
  EXPECT_EQ(fast.peak, whole.peak) << what << " a=" << step;
  for (std::size_t i = 0; i < whole.row.size(); ++i) {
    ASSERT_EQ(fast.row[i], whole.row[i]) << what << " a=" << step << " i=" << i;
  }
}

// Removal grids as the passes of the plan's candidates leave them, with several steps of the
// average (coarse, the plan's, fine, and one that does not divide 360).
TEST(PlanAveragePeak, RowAndPeakAreThoseOfTheWholeAveragedGridForCandidatePasses) {
  LibraryRanges r;
  r.xl = "0,0.2,0.1";
  r.yl = "0.05,0.4,0.175";
  r.ox = "0,0.3,0.15";
  r.tl = "0.50,0.30";
  const std::vector<CandidateStroke> lib = buildLibrary(r).candidates;
  ASSERT_GT(lib.size(), 50u);
  const auto removal = std::make_unique<GridArray>();
  PlanSampling s;
  int swept = 0;
  for (std::size_t k = 0; k < lib.size(); k += 3) {
    if (sweepCandidate(lib[k], s, *removal)) {
      continue;
    }
    ++swept;
    for (int step : {6, 36, 7}) {
      expectSameAverage(*removal, step, "candidate " + std::to_string(k));
    }
  }
  EXPECT_GT(swept, 15);
  ASSERT_FALSE(sweepCandidate(lib.front(), s, *removal));
  expectSameAverage(*removal, 1, "first candidate");
}

// Grids the bound finds hard: a single spike off the axes (the peak is a ring of single points),
// a flat grid (every point is the largest), rough noise, values below zero, and a grid whose
// corner holds something that turned copies partly miss.
TEST(PlanAveragePeak, RowAndPeakHoldForSpikesFlatNoiseAndNegativeValues) {
  struct Case {
    const char *name;
    double (*value)(int i, int j, std::mt19937 &random);
  };
  const Case cases[] = {
      {"spike", [](int i, int j, std::mt19937 &) { return i == 37 && j == -61 ? 1.0 : 0.0; }},
      {"flat", [](int, int, std::mt19937 &) { return 0.25; }},
      {"noise",
       [](int, int, std::mt19937 &random) {
         return std::uniform_real_distribution<double>(0.0, 1.0)(random);
       }},
      {"negative",
       [](int i, int j, std::mt19937 &) { return std::cos(0.07 * i) * std::sin(0.05 * j) - 0.2; }},
      {"corner", [](int i, int j, std::mt19937 &) { return i > 90 && j > 90 ? 3.0 : 0.001; }},
      {"all below zero", [](int i, int, std::mt19937 &) { return -1.0 - 0.01 * i; }},
      // A narrow ridge round the centre: the average's peak is one point of a ring, and the
      // bound is tight there.
      {"ridge",
       [](int i, int j, std::mt19937 &) {
         const double r = std::hypot(i, j + 0.3 * i);
         return std::exp(-std::pow((r - 61.0) / 1.2, 2)) * (1.0 + 0.001 * i);
       }},
      {"ridge near the rim",
       [](int i, int j, std::mt19937 &) {
         const double r = std::hypot(i + 0.2 * j, j);
         return std::exp(-std::pow((r - 97.0) / 0.8, 2)) * (1.0 + 0.002 * j);
       }},
  };
  const auto removal = std::make_unique<GridArray>();
  for (const Case &c : cases) {
    std::mt19937 random(7);
    for (int j = -kGridHalf; j <= kGridHalf; ++j) {
      for (int i = -kGridHalf; i <= kGridHalf; ++i) {
        removal->at(i, j) = c.value(i, j, random);
      }
    }
    for (int step : {6, 13}) {
      expectSameAverage(*removal, step, c.name);
    }
  }
}

// A few tall spikes on an empty grid: the largest sums are single points where several turned
// copies happen to meet, anywhere on the grid, and a bound that misses one landing place of a
// spike misses them.
TEST(PlanAveragePeak, RowAndPeakHoldForScatteredSpikes) {
  const auto removal = std::make_unique<GridArray>();
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> at(-kGridHalf, kGridHalf);
    std::uniform_real_distribution<double> height(0.5, 1.0);
    removal->fill(0.0);
    for (int k = 0; k < 40; ++k) {
      removal->at(at(random), at(random)) = height(random);
    }
    for (int step : {6, 10}) {
      expectSameAverage(*removal, step, "spikes, seed " + std::to_string(seed));
    }
  }
}

} // namespace
} // namespace polishsim
