// SPDX-License-Identifier: GPL-3.0-or-later

#include "surface/fitting_commands.h"

#include <gtest/gtest.h>

#include <cmath>

#include "surface/curvature.h"
#include "surface/least_squares.h"
#include "surface_fixture.h"

namespace polishsim {
namespace {

using testing::SurfaceFixture;

// Shares the workspace ws and the message list ui with the other surface tests through
// SurfaceFixture. The tests type figures into the text fields, then click a command or call its
// function directly, and compare the arrays in ws afterwards.
class FittingCommands : public SurfaceFixture {
protected:
  // The sine and the slope are both odd in i, so they cancel over -100..100 and the mean is 20.
  // The two halves differ, so a result that was mirrored or read from the wrong side would not
  // match.
  void fillRaw() {
    for (int i = -100; i <= 100; ++i) {
      ws.profile.rawRemoval[i] = 20 + 10 * std::sin(i / 9.0) + 0.05 * i;
    }
    // Lies above the largest raw value, about 33.5 near i = 71.
    ws.profile.peakAverageRemoval = 40;
  }
};

TEST_F(FittingCommands, SmoothOfOrderZeroIsTheMeanEverywhere) {
  fillRaw();
  ws.main.setText(Main::Text21, "0");
  ws.main.setText(Main::Text23, "nonsense"); // plays no part in SMOOTH
  ws.main.click(Main::Command28);
  double sum = 0;
  for (int i = -100; i <= 100; ++i) {
    sum += ws.profile.rawRemoval[i];
  }
  const double mean = sum / 201;
  for (int i = -100; i <= 100; ++i) {
    EXPECT_NEAR(ws.profile.smoothedRemoval[i], mean, 1e-12) << i;
    // Exact equality, because row 0 of the averaged grid must hold the very same double as the
    // profile. The mean above is compared with a tolerance, since the fit may round differently
    // from a plain sum.
    EXPECT_EQ(ws.grid.averagedRemoval.at(i, 0), ws.profile.smoothedRemoval[i]);
    // SMOOTH keeps its samples under their profile positions -100..100, whereas FIT1 numbers them
    // from 1.
    EXPECT_EQ(ws.profile.windowSamples[i], ws.profile.rawRemoval[i]);
  }
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(FittingCommands, SmoothReproducesAPolynomialOverTheWholeDiameter) {
  for (int i = -100; i <= 100; ++i) {
    // At i = 100 this is 1 + 2 - 3 + 1 = 1 and at i = -100 it is 1 - 2 - 3 - 1 = -5. Order 3 has
    // four coefficients, enough to pass through these samples exactly, so only rounding error may
    // remain.
    ws.profile.rawRemoval[i] = 1 + 0.02 * i - 3e-4 * i * i + 1e-6 * i * i * i;
  }
  ws.main.setText(Main::Text21, "3");
  ASSERT_TRUE(smoothWholeProfile(ws));
  for (int i = -100; i <= 100; ++i) {
    EXPECT_NEAR(ws.profile.smoothedRemoval[i], ws.profile.rawRemoval[i], 1e-9) << i;
  }
}

TEST_F(FittingCommands, Fit1SmoothsOnlyTheRightHalfWithTenPointWindows) {
  fillRaw();
  // Marker values just left of the centre. They differ from each other, so neither array can be
  // mistaken for the other when the checks below look for changes.
  ws.profile.smoothedRemoval[-1] = -5.5;
  ws.grid.averagedRemoval.at(-1, 0) = -6.5;
  ws.main.setText(Main::Text21, "1");  // straight lines
  ws.main.setText(Main::Text23, "55"); // ignored
  ws.main.click(Main::Command29);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ws.profile.smoothedRemoval[-1], -5.5);
  EXPECT_EQ(ws.grid.averagedRemoval.at(-1, 0), -6.5);
  // Independent straight-line fit of one window, evaluated at a position.
  auto lineFit = [&](int first, double at) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int x = first; x < first + 10; ++x) {
      const double y = ws.profile.rawRemoval[x];
      sx += x;
      sy += y;
      sxx += double(x) * x;
      sxy += x * y;
    }
    // Closed least-squares formula for ten points. It shares no code with the routine under test,
    // so a common mistake cannot hide.
    const double slope = (10 * sxy - sx * sy) / (10 * sxx - sx * sx);
    return (sy - slope * sx) / 10 + slope * at;
  };
  // 4 and 5 share the window 0..9; 50 is sample 6 of 45..54; 96..100 share 91..100.
  EXPECT_NEAR(ws.profile.smoothedRemoval[4], lineFit(0, 4), 1e-9);
  // The window starts at position - 5, held within 0 and 91. Position 5 starts at 0, 6 at 1, 95 at
  // 90, and 100 would start at 95 but is held at 91.
  EXPECT_NEAR(ws.profile.smoothedRemoval[5], lineFit(0, 5), 1e-9);
  EXPECT_NEAR(ws.profile.smoothedRemoval[6], lineFit(1, 6), 1e-9);
  EXPECT_NEAR(ws.profile.smoothedRemoval[50], lineFit(45, 50), 1e-9);
  EXPECT_NEAR(ws.profile.smoothedRemoval[95], lineFit(90, 95), 1e-9);
  EXPECT_NEAR(ws.profile.smoothedRemoval[100], lineFit(91, 100), 1e-9);
  EXPECT_EQ(ws.grid.averagedRemoval.at(50, 0), ws.profile.smoothedRemoval[50]);
  // The samples left behind are those of the last window, 91..100, so sample k is the raw value at
  // 90 + k.
  EXPECT_EQ(ws.profile.windowSamples[1], ws.profile.rawRemoval[91]);
  EXPECT_EQ(ws.profile.windowSamples[10], ws.profile.rawRemoval[100]);
}

TEST_F(FittingCommands, AZeroProfileGivesZeroAndTheFlatTrace) {
  ws.main.click(Main::Command29);
  ws.main.click(Main::Command28);
  for (int i = -100; i <= 100; ++i) {
    EXPECT_EQ(ws.profile.smoothedRemoval[i], 0.0);
  }
  // Columns 251 to 449 are 199 pixels, so a single gap in the trace fails the test.
  EXPECT_EQ(countPixels(Rgb{225, 125, 0}, 251, 250, 449, 250), 199);
}

TEST_F(FittingCommands, AnOrderTooHighForTenSamplesIsRefused) {
  fillRaw();
  // Marker that shows a refused fit leaves earlier results alone.
  ws.profile.smoothedRemoval[3] = 77;
  ws.main.setText(Main::Text21, "10"); // 11 coefficients from 10 samples
  EXPECT_FALSE(fit1(ws));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ws.profile.smoothedRemoval[3], 77);
  ws.main.setText(Main::Text21, "x");
  EXPECT_FALSE(smoothWholeProfile(ws));
  // The list is not cleared between the two calls, so the second refusal brings the total to two.
  EXPECT_EQ(ui.messages.size(), 2u);
}

struct OverflowingFit {
  // Becomes part of the test name, so it must be unique in the suite and contain only letters,
  // digits and underscores.
  const char *name;
  Main command;
  const char *order;
  const char *count;
  double height; // every raw removal and base height
};

class FitOverflow : public SurfaceFixture, public ::testing::WithParamInterface<OverflowingFit> {};

TEST_P(FitOverflow, SaysSoAndChangesNothing) {
  const OverflowingFit &c = GetParam();
  // Goes beyond the positions -100..100 so that a stray write outside the diameter is seen too.
  // The three markers differ, which tells from a failure which array was touched.
  for (int i = -201; i <= 201; ++i) {
    ws.profile.rawRemoval[i] = c.height;
    ws.profile.baseSurface[i] = c.height;
    ws.profile.smoothedRemoval[i] = 123.0;
    ws.profile.windowSamples[i] = 456.0;
    ws.profile.baseScratch[i] = 789.0;
  }
  ws.main.setText(Main::Text21, c.order);
  ws.main.setText(Main::Text23, c.count);
  // Read after the text fields are set, so that a change can only come from the click.
  const auto revision = ws.canvas.revision();
  ws.main.click(c.command);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], kFitOverflowMessage);
  EXPECT_EQ(ws.canvas.revision(), revision);
  EXPECT_EQ(state.curvatureShown, 0);
  for (int i = -201; i <= 201; ++i) {
    ASSERT_EQ(ws.profile.smoothedRemoval[i], 123.0) << i;
    ASSERT_EQ(ws.profile.windowSamples[i], 456.0) << i;
    ASSERT_EQ(ws.profile.baseScratch[i], 789.0) << i;
    ASSERT_EQ(ws.profile.baseSurface[i], c.height) << i;
  }
  // The test never fills this row, so it must still hold its initial zeros.
  for (int i = -100; i <= 100; ++i) {
    ASSERT_EQ(ws.grid.averagedRemoval.at(i, 0), 0.0) << i;
  }
}

// Ten times 1e308 is 1e309, above the largest double of about 1.8e308, and 201 times 1e307 is
// about 2e309. For FIT1 of order 9, ten times 1e307 still fits, so the overflow has to come from
// the higher powers. Order 150 needs powers up to 300 in the normal equations, and 100 to the
// 300th is 1e600.
INSTANTIATE_TEST_SUITE_P(
    Commands, FitOverflow,
    ::testing::Values(
        // Ten samples near 1e308 add up beyond a double, even for the mean.
        OverflowingFit{"Fit1SumOfSamples", Main::Command29, "0", "31", 1e308},
        OverflowingFit{"Fit1HighOrder", Main::Command29, "9", "", 1e307},
        // Powers of 100 of the whole diameter beyond a double.
        OverflowingFit{"SmoothPowers", Main::Command28, "150", "31", 1.0},
        OverflowingFit{"SmoothSumOfSamples", Main::Command28, "0", "31", 1e307},
        // Powers of 99 over a window of 199 heights of the base.
        OverflowingFit{"BaseSmoothPowers", Main::Command31, "150", "199", 1.0}),
    [](const ::testing::TestParamInfo<OverflowingFit> &info) { return info.param.name; });

class BaseSmoothing : public SurfaceFixture {
protected:
  // A parabola with a ripple of period three, which gives the smoothing something to remove. Both
  // parts are even in i, so the base starts out symmetric.
  void loadRoughBase() {
    for (int i = -101; i <= 101; ++i) {
      ws.profile.baseSurface[i] = i * i / 4000.0 + ((i % 3) == 0 ? 1e-4 : -1e-4);
    }
  }
};

TEST_F(BaseSmoothing, SmoothsThroughTheScratchArrayAndMirrors) {
  loadRoughBase();
  // Copied before the call, because the smoothing overwrites the base it reads from.
  const ProfileArray before = ws.profile.baseSurface;
  ws.main.setText(Main::Text21, "0");
  ws.main.setText(Main::Text23, "7");
  ASSERT_TRUE(smoothBaseSurface(ws, state));
  // Order 0: each point is the mean of its window of the unsmoothed base, even though the
  // base is replaced by its own smoothing.
  auto mean = [&](int from) {
    double s = 0;
    for (int i = from; i < from + 7; ++i) {
      s += before[i];
    }
    return s / 7;
  };
  for (int d = -101; d <= 0; ++d) {
    // With 7 samples the half width is 3. Points -101..-98 share the window -101..-95, and from
    // -97 on the window starts at d - 1, here -98. That point has already been smoothed, so
    // writing straight into the base would spoil the next mean.
    const double expected = d < -101 + 4 ? mean(-101) : mean(d - 1);
    EXPECT_NEAR(ws.profile.baseScratch[d], expected, 1e-15) << d;
    EXPECT_EQ(ws.profile.baseSurface[d], ws.profile.baseScratch[d]);
    EXPECT_EQ(ws.profile.baseSurface[-d], ws.profile.baseScratch[d]);
  }
  // Then the curvature change runs and draws the graph.
  EXPECT_EQ(state.curvatureShown, 1);
}

TEST_F(BaseSmoothing, RunTwiceSmoothsTwiceAndKeepsTheBaseUsable) {
  loadRoughBase();
  ws.main.setChecked(Main::Check6, true);
  // Drops whatever came up during the setup, so the final check covers just the two clicks.
  ui.messages.clear();
  ws.main.click(Main::Command31);
  const ProfileArray once = ws.profile.baseSurface;
  ws.main.click(Main::Command31);
  // The smoothed base is the input of the second click, so the command is not idempotent.
  EXPECT_NE(once.values, ws.profile.baseSurface.values);
  EXPECT_TRUE(hasUsableBase(ws.profile));
  EXPECT_TRUE(ws.main.checked(Main::Check6));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(BaseSmoothing, ASampleCountBeyondTheArraysIsRefused) {
  loadRoughBase();
  const ProfileArray before = ws.profile.baseSurface;
  // A window of 305 from -101 would end at 203, past the last index 201. The largest that fits is
  // 303.
  ws.main.setText(Main::Text23, "305");
  EXPECT_FALSE(smoothBaseSurface(ws, state));
  EXPECT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(before.values, ws.profile.baseSurface.values);
  EXPECT_EQ(state.curvatureShown, 0);
}

} // namespace
} // namespace polishsim
