// SPDX-License-Identifier: GPL-3.0-or-later

#include "surface/fitting_commands.h"
#include "surface/least_squares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "surface_fixture.h"

namespace polishsim {
namespace {

using testing::SurfaceFixture;

// ---- Solver ---------------------------------------------------------------------------------

SquareMatrix matrixOf(std::initializer_list<std::initializer_list<double>> rows) {
  // The size is taken from the number of rows, so the rows must be as long as there are rows.
  // Indices run from 1, as in the solver.
  SquareMatrix a(static_cast<int>(rows.size()));
  int i = 1;
  for (const auto &row : rows) {
    int k = 1;
    for (double v : row) {
      a(i, k++) = v;
    }
    ++i;
  }
  return a;
}

TEST(SolveLinearSystem, SolvesASymmetricPositiveDefiniteSystem) {
  SquareMatrix a = matrixOf({{4, 1, 0}, {1, 3, 1}, {0, 1, 2}});
  // Slot 0 is unused padding. The right side follows from the solution: 4 + 2 = 6, 1 + 6 + 3 = 10
  // and 2 + 6 = 8. The solver overwrites it with the solution.
  std::vector<double> b{0, 6, 10, 8}; // solution 1, 2, 3
  ASSERT_TRUE(solveLinearSystem(a, b, 3));
  EXPECT_NEAR(b[1], 1.0, 1e-12);
  EXPECT_NEAR(b[2], 2.0, 1e-12);
  EXPECT_NEAR(b[3], 3.0, 1e-12);
  // The matrix is reduced to the identity in place.
  for (int i = 1; i <= 3; ++i) {
    for (int k = 1; k <= 3; ++k) {
      EXPECT_NEAR(a(i, k), i == k ? 1.0 : 0.0, 1e-12);
    }
  }
}

TEST(SolveLinearSystem, ZeroFirstPivotStopsBeforeDividing) {
  // Solvable with a row exchange, but the routine does not pivot.
  SquareMatrix a = matrixOf({{0, 1}, {1, 0}});
  std::vector<double> b{0, 2, 3};
  // The zero is met in step 1, before anything is divided, so the vector must come back as it went
  // in.
  EXPECT_FALSE(solveLinearSystem(a, b, 2));
  EXPECT_EQ(b[1], 2.0);
  EXPECT_EQ(b[2], 3.0);
}

TEST(SolveLinearSystem, ZeroLaterPivotLeavesThePartlyReducedVector) {
  SquareMatrix a = matrixOf({{1, 1}, {1, 1}});
  std::vector<double> b{0, 1, 2};
  EXPECT_FALSE(solveLinearSystem(a, b, 2));
  // Step 1 ran completely: row 2 became (0, 0 | 1).
  EXPECT_EQ(b[1], 1.0);
  // Subtracting row 1 from row 2 gives 2 - 1 = 1 on the right and a zero pivot on the left.
  // Callers must therefore not use the vector after a false return.
  EXPECT_EQ(b[2], 1.0);
  EXPECT_EQ(a(2, 2), 0.0);
}

TEST(SolveLinearSystem, OverflowStopsWithoutStoringTheInfiniteValue) {
  SquareMatrix a = matrixOf({{1e-300, 1}, {1, 1}});
  std::vector<double> b{0, 1e10, 1};
  // Dividing row 1 by 1e-300 turns the 1 into 1e300, which fits, but 1e10 into 1e310, which does
  // not. The matrix row is already stored when the right side is refused, so the two no longer
  // belong together.
  EXPECT_FALSE(solveLinearSystem(a, b, 2));
  EXPECT_EQ(a(1, 1), 1.0);
  EXPECT_DOUBLE_EQ(a(1, 2), 1e300);
  EXPECT_EQ(b[1], 1e10);
  EXPECT_TRUE(std::isfinite(b[1]));
}

// ---- Normal equations and fits -----------------------------------------------------------------

TEST(BuildNormalEquations, CentresOnTheMeanAndCountsZeroToTheZeroAsOne) {
  const std::vector<double> x{0, 1, 2, 3};
  const std::vector<double> y{0, 2, 4, 6};
  // The mean is 2, so the differences are -1, 0 and 1. That gives A[2,2] = 1 + 0 + 1 = 2, b[1] = 2
  // + 4 + 6 = 12 and b[2] = -2 + 0 + 6 = 4. The off-diagonal sums cancel exactly.
  const NormalEquations eq = buildNormalEquations(x, y, 3, 2);
  EXPECT_EQ(eq.xm, 2.0);
  // The sample at the mean contributes 0^0 = 1 to A[1,1] and its y to b[1].
  EXPECT_EQ(eq.a(1, 1), 3.0);
  EXPECT_EQ(eq.a(1, 2), 0.0);
  EXPECT_EQ(eq.a(2, 1), 0.0);
  EXPECT_EQ(eq.a(2, 2), 2.0);
  EXPECT_EQ(eq.b[1], 12.0);
  EXPECT_EQ(eq.b[2], 4.0);
}

struct PolyCase {
  std::vector<double> coefficients; // constant term first
  // Number of coefficients to fit, which is the order plus one.
  int m;
};

// Multiplies the power up term by term, so the expected values do not depend on the power code of
// the fit. An empty list gives 0.
double polyAt(const std::vector<double> &c, double x) {
  double sum = 0;
  double power = 1;
  for (double ci : c) {
    sum += ci * power;
    power *= x;
  }
  return sum;
}

class PolynomialReproduction : public ::testing::TestWithParam<PolyCase> {};

TEST_P(PolynomialReproduction, SamplesOnAPolynomialOfLowerDegreeAreReproduced) {
  const PolyCase &c = GetParam();
  // Positions -7..13: not symmetric about 0, so the centring matters.
  constexpr int n = 21;
  std::vector<double> x(n + 1, 0.0);
  std::vector<double> y(n + 1, 0.0);
  for (int i = 1; i <= n; ++i) {
    // Runs from -7 at i = 1 to 13 at i = 21, with mean 3. Slot 0 stays unused.
    x[i] = i - 8;
    y[i] = polyAt(c.coefficients, x[i]);
  }
  // Both ends, where a fit is most sensitive, two inner samples, and 3.5, which lies between
  // samples.
  for (double at : {-7.0, -2.0, 0.0, 3.5, 13.0}) {
    const double expected = polyAt(c.coefficients, at);
    // The tolerance grows with the expected value, and the added 1 keeps it from vanishing where
    // the polynomial is near zero.
    EXPECT_NEAR(fitPolynomial(x, y, n, c.m, at), expected, 1e-8 * (1 + std::fabs(expected)))
        << "at " << at;
  }
}

// Some cases fit just as many coefficients as the polynomial has, others more. In the latter the
// surplus ones must come out as practically zero, as with a constant fitted by five coefficients.
INSTANTIATE_TEST_SUITE_P(Degrees, PolynomialReproduction,
                         ::testing::Values(PolyCase{{2.5}, 1}, PolyCase{{2.5}, 5},
                                           PolyCase{{1, -0.5}, 2}, PolyCase{{1, -0.5, 0.03}, 3},
                                           PolyCase{{1, -0.5, 0.03}, 5},
                                           PolyCase{{0.2, 0.1, -0.02, 0.001, -1e-4}, 5}));

// ---- Sliding windows ---------------------------------------------------------------------------

TEST(SlidingWindowSmooth, OrderZeroGivesTheMeanOfTheWindowTwoPlacesRightOfCentre) {
  ProfileArray source;
  for (int i = -201; i <= 201; ++i) {
    source[i] = 0.01 * i * i * i + std::sin(i); // no symmetry a wrong window could hide behind
  }
  constexpr int s0 = -20;
  constexpr int n = 7; // h = 3
  const WindowSmoothing r = slidingWindowSmooth(source, s0, n, 1);
  ASSERT_TRUE(r.finite);
  // One value for each position from -20 to 0. The right half is not computed here.
  ASSERT_EQ(r.values.size(), 21u);
  auto mean = [&](int from) {
    double s = 0;
    for (int i = from; i < from + n; ++i) {
      s += source[i];
    }
    return s / n;
  };
  for (int d = s0; d <= 0; ++d) {
    // Near the first index the window that starts there; else d - h + 2 .. d + h + 2.
    const double expected = d < s0 + 3 + 1 ? mean(s0) : mean(d - 1);
    // Values are stored from 0, so position d is at d - s0. Positions -20..-17 use the window
    // starting at -20, while -16 already uses -17..-11, so the start jumps by three there.
    EXPECT_NEAR(r.values[d - s0], expected, 1e-12) << "d = " << d;
  }
  // The samples kept are those of the window of d = 0: -1 .. 5.
  ASSERT_EQ(r.samples.size(), 8u);
  // Samples are numbered from 1, with slot 0 unused: sample k comes from position k - 2.
  EXPECT_EQ(r.samples[1], source[-1]);
  EXPECT_EQ(r.samples[7], source[5]);
}

TEST(SlidingWindowSmooth, RefusesFiguresThatMakeNoSense) {
  ProfileArray source;
  EXPECT_TRUE(slidingWindowSmooth(source, -99, 3, 5).values.empty());   // N < M
  // From -99, 303 samples would end at 203. The 301 accepted below end exactly at 201. An empty
  // result means the figures were refused.
  EXPECT_TRUE(slidingWindowSmooth(source, -99, 303, 5).values.empty()); // beyond index 201
  EXPECT_TRUE(slidingWindowSmooth(source, -99, 0, 1).values.empty());
  EXPECT_FALSE(slidingWindowSmooth(source, -99, 301, 5).values.empty());
}

TEST(MaxSlidingWindow, KeepsEveryWindowInsideTheProfile) {
  EXPECT_EQ(maxSlidingWindow(-99), 301); // the first window ends at N - 100
  // Starting at -101, 303 samples end at -101 + 303 - 1 = 201, the last index.
  EXPECT_EQ(maxSlidingWindow(-101), 303);
}

// ---- FIT2 through the workspace -----------------------------------------------------------------

class Fit2Test : public SurfaceFixture {
protected:
  // The remainder i % 7 takes the sign of i, so it is negative on the left and positive on the
  // right. The profile is therefore not symmetric, and a missing mirror step would show.
  void fillRaw() {
    for (int i = -100; i <= 100; ++i) {
      ws.profile.rawRemoval[i] = 50 + 30 * std::cos(i / 17.0) + (i % 7) * 0.8 + 0.002 * i * i;
    }
    ws.profile.peakAverageRemoval = 100;
  }
  // Sets the sample count alone and leaves the order field as it is, so runs can be compared by
  // count. Positions -100 and 100 are left out because FIT2 does not write them. EXPECT is used
  // because a fatal ASSERT cannot appear in a function that returns a value.
  std::vector<double> smoothedWith(const char *count) {
    ws.main.setText(Main::Text23, count);
    EXPECT_TRUE(fit2(ws));
    std::vector<double> out;
    for (int i = -99; i <= 99; ++i) {
      out.push_back(ws.profile.smoothedRemoval[i]);
    }
    return out;
  }
};

TEST_F(Fit2Test, AnEvenSampleCountIsMadeOdd) {
  fillRaw();
  const auto n30 = smoothedWith("30");
  const auto n31 = smoothedWith("31");
  const auto n32 = smoothedWith("32");
  const auto n33 = smoothedWith("33");
  // The vectors are compared bit for bit: 30 has to run as 31 and 32 as 33, so an even count goes
  // up, not down.
  EXPECT_EQ(n30, n31);
  EXPECT_EQ(n32, n33);
  // Guards the two checks above, which would also pass if the count had no effect.
  EXPECT_NE(n31, n33);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Fit2Test, WritesTheMirroredSmoothingToTheProfileAndTheAveragedRow) {
  fillRaw();
  // Markers at the places FIT2 must leave alone: both ends of the diameter, the end of averaged
  // row 0, and row 1.
  ws.profile.smoothedRemoval[100] = -7;
  ws.profile.smoothedRemoval[-100] = -8;
  ws.grid.averagedRemoval.at(100, 0) = -9;
  ws.grid.averagedRemoval.at(5, 1) = -10;
  ASSERT_TRUE(fit2(ws));
  const SurfaceProfile &p = ws.profile;
  for (int i = 0; i <= 99; ++i) {
    // The left half is fitted and copied to the right, so the two sides must be equal without any
    // tolerance.
    EXPECT_EQ(p.smoothedRemoval[i], p.smoothedRemoval[-i]) << i;
    EXPECT_EQ(ws.grid.averagedRemoval.at(-i, 0), p.smoothedRemoval[-i]) << i;
    EXPECT_EQ(ws.grid.averagedRemoval.at(i, 0), p.smoothedRemoval[i]) << i;
  }
  EXPECT_EQ(p.smoothedRemoval[100], -7);
  EXPECT_EQ(p.smoothedRemoval[-100], -8);
  EXPECT_EQ(ws.grid.averagedRemoval.at(100, 0), -9);
  EXPECT_EQ(ws.grid.averagedRemoval.at(5, 1), -10);
  // The last window (d = 0, N = 31) runs from -13 to 17.
  EXPECT_EQ(p.windowSamples[1], p.rawRemoval[-13]);
  EXPECT_EQ(p.windowSamples[31], p.rawRemoval[17]);
  // The left half follows the raw profile, not a flat line.
  EXPECT_NEAR(p.smoothedRemoval[-50], p.rawRemoval[-50], 3.0);
}

TEST_F(Fit2Test, ReproducesAnEvenPolynomialOfTheFittedDegree) {
  for (int i = -101; i <= 101; ++i) {
    // Even powers only, because the result is mirrored: an odd term would be right on the left and
    // wrong on the right. Order 4 has the five coefficients this needs.
    ws.profile.rawRemoval[i] = 3 + 0.01 * i * i - 1e-6 * std::pow(i, 4);
  }
  ASSERT_TRUE(fit2(ws)); // order 4, N = 31
  for (int i = -99; i <= 99; ++i) {
    EXPECT_NEAR(ws.profile.smoothedRemoval[i], ws.profile.rawRemoval[i], 1e-9) << i;
  }
}

TEST_F(Fit2Test, AZeroProfileGivesZeroAndAFlatBrownTraceAtTheTop) {
  ASSERT_TRUE(fit2(ws));
  // The peak serves as the scale of the trace, so after a zero profile it must read 1 and not 0.
  EXPECT_EQ(ws.profile.peakAverageRemoval, 1.0);
  const Rgb brown{225, 125, 0};
  EXPECT_EQ(countPixels(brown, 251, 250, 449, 250), 199);
  // The count over the larger area equals the count in the row, so no brown pixel lies elsewhere
  // in that area.
  EXPECT_EQ(countPixels(brown, 0, 0, 679, 465), 199);
  for (int i = -99; i <= 99; ++i) {
    EXPECT_EQ(ws.profile.smoothedRemoval[i], 0.0);
  }
}

TEST_F(Fit2Test, TheBrownTraceOfTheAveragedPeakLiesAt390) {
  ws.profile.peakAverageRemoval = 40;
  for (int i = -100; i <= 100; ++i) {
    ws.profile.smoothedRemoval[i] = 40;
  }
  // Draws without fitting first, so the heights set here are what gets plotted. Height and peak
  // are both 40, a ratio of 1.
  drawSmoothedRemoval(ws);
  const Rgb brown{225, 125, 0};
  EXPECT_EQ(countPixels(brown, 251, 390, 449, 390), 199); // 255 / 1.82 + 250 = 390.1
  EXPECT_EQ(countPixels(brown, 0, 0, 679, 465), 199);
}

// Holds the two fields as typed text, since blank and non-numeric entries are cases too, together
// with the exact message expected.
struct BadFitInput {
  const char *order;
  const char *count;
  std::string message;
};

class Fit2BadInput : public SurfaceFixture, public ::testing::WithParamInterface<BadFitInput> {};

TEST_P(Fit2BadInput, ShowsOneMessageAndChangesNothing) {
  for (int i = -201; i <= 201; ++i) {
    // Valid heights that vary, so the refusal must come from the typed figures and not from the
    // profile.
    ws.profile.rawRemoval[i] = 1 + i % 5;
    ws.profile.smoothedRemoval[i] = 123.0;
    ws.profile.windowSamples[i] = 456.0;
  }
  ws.main.setText(Main::Text21, GetParam().order);
  ws.main.setText(Main::Text23, GetParam().count);
  const auto revision = ws.canvas.revision();
  EXPECT_FALSE(fit2(ws));
  // Exactly one message, even when a later check would also object to the same input.
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], GetParam().message);
  EXPECT_EQ(ws.canvas.revision(), revision);
  for (int i = -201; i <= 201; ++i) {
    ASSERT_EQ(ws.profile.smoothedRemoval[i], 123.0) << i;
    ASSERT_EQ(ws.profile.windowSamples[i], 456.0) << i;
  }
  // The averaged grid is not filled by the test, so it must still be zero at the centre.
  EXPECT_EQ(ws.grid.averagedRemoval.at(0, 0), 0.0);
}

// These texts are compared whole, so the two leading spaces and the half-width katakana in the
// sample count messages matter.
const char *const kOrderNotANumber =
    "  近似次数が数値ではありません。0 以上の整数を入れてください。";
const char *const kOrderNegative = "  近似次数は 0 以上にしてください。";
const char *const kCountNotANumber =
    "  ｻﾝﾌﾟﾙ数が数値ではありません。1 以上の整数を入れてください。";
const char *const kCountBelowOne = "  ｻﾝﾌﾟﾙ数は 1 以上にしてください。";

// The cases are told apart by message: order 4 needs five samples, so 3 is too few, while 203 is
// past the limit of 201. A count of 199 passes those checks, so order 150 gets as far as the fit
// and fails there, with powers up to 300.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Fit2BadInput,
    ::testing::Values(
        BadFitInput{"", "31", kOrderNotANumber}, BadFitInput{"abc", "31", kOrderNotANumber},
        BadFitInput{"-2", "31", kOrderNegative}, BadFitInput{"4", "", kCountNotANumber},
        BadFitInput{"4", "x", kCountNotANumber}, BadFitInput{"4", "0", kCountBelowOne},
        BadFitInput{"4", "-5", kCountBelowOne},
        BadFitInput{"4", "3", "  ｻﾝﾌﾟﾙ数 3 が近似次数＋１ = 5 より少ないため近似できません。"},
        // The window from -99 may reach index 201; the samples fill indices 1..201.
        BadFitInput{"4", "203", "  ｻﾝﾌﾟﾙ数 203 は大きすぎます。201 以下にしてください。"},
        // Read as 16 bits, saturating.
        BadFitInput{"4", "1e9", "  ｻﾝﾌﾟﾙ数 32767 は大きすぎます。201 以下にしてください。"},
        // Powers of 99 beyond the range of a double.
        BadFitInput{"150", "199", kFitOverflowMessage}));

TEST_F(Fit2Test, AFitThatOverflowsSaysSo) {
  for (int i = -100; i <= 100; ++i) {
    // Heights of 1 cannot overflow by themselves; the powers of the positions do.
    ws.profile.rawRemoval[i] = 1;
  }
  ws.main.setText(Main::Text21, "150");
  ws.main.setText(Main::Text23, "199");
  EXPECT_FALSE(fit2(ws));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], kFitOverflowMessage);
}

TEST_F(Fit2Test, TheLargestWindowReadsIndex101) {
  fillRaw();
  // With 201 samples the half width is 100, so positions -99..0 all lie near enough to the start
  // to share the window -99..101. Sample 201 is therefore the raw value at 101, one step beyond
  // the part that fillRaw sets.
  ws.main.setText(Main::Text23, "201");
  EXPECT_TRUE(fit2(ws));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ws.profile.windowSamples[201], ws.profile.rawRemoval[101]);
}

} // namespace
} // namespace polishsim

namespace polishsim {
namespace {

// The normal equations of windows taken one after another (sliding runs of whole numbers, which
// share their differences from the mean, and windows that do not) are those of the powers
// formed anew for each window, to the bit.
TEST(BuildNormalEquations, WindowAfterWindowGivesThePowersOfEachWindow) {
  // Slot 0 of x is padding, as in the vectors the builder takes. m is the number of coefficients.
  struct Window {
    std::vector<double> x;
    int m;
  };
  // The order of the entries matters. The first two windows have means -1 and 0 but the same
  // differences -2..2. The third repeats the positions with a larger m, so the highest power rises
  // from 4 to 6. The fourth is uneven, with mean 1.55, and breaks the run before whole numbers
  // return. The sixth contains a negative zero and a smaller m, after which m = 5 needs powers up
  // to 8.
  const std::vector<Window> windows = {{{0, -3, -2, -1, 0, 1}, 3},   {{0, -2, -1, 0, 1, 2}, 3},
                                       {{0, -2, -1, 0, 1, 2}, 4},    {{0, 0.5, 1.25, 2, 7, -3}, 3},
                                       {{0, -1, 0, 1, 2, 3}, 3},     {{0, -0.0, 0, 1, 2, 3}, 2},
                                       {{0, 10, 11, 12, 13, 14}, 5}, {{0, 11, 12, 13, 14, 15}, 5}};
  const std::vector<double> y = {0, 0.3, -1.7, 2.25, 1e-3, 4.5};
  for (const Window &w : windows) {
    const int n = 5;
    const NormalEquations eq = buildNormalEquations(w.x, y, n, w.m);
    double sum = 0.0;
    // Adds from left to right starting at 0. Another order could round differently and break the
    // exact comparison of the mean.
    for (int j = 1; j <= n; ++j) {
      sum += w.x[static_cast<std::size_t>(j)];
    }
    const double xm = sum / n;
    ASSERT_EQ(eq.xm, xm);
    for (int i = 1; i <= w.m; ++i) {
      double bi = 0.0;
      for (int j = 1; j <= n; ++j) {
        // For i = 1 the exponent is 0, and std::pow gives 1 even where the difference is 0, so
        // b[1] is the plain sum of y.
        bi += std::pow(w.x[static_cast<std::size_t>(j)] - xm, static_cast<double>(i - 1)) *
              y[static_cast<std::size_t>(j)];
      }
      EXPECT_EQ(eq.b[static_cast<std::size_t>(i)], bi) << "b " << i;
      for (int k = 1; k <= w.m; ++k) {
        double a = 0.0;
        for (int l = 1; l <= n; ++l) {
          // The exponent is i + k - 2, so A[1,1] is the sample count 5 and the last entry uses 2m
          // - 2.
          a += std::pow(w.x[static_cast<std::size_t>(l)] - xm, static_cast<double>(i + k - 2));
        }
        // No tolerance: powers reused from an earlier window must equal newly formed ones to the
        // last bit.
        EXPECT_EQ(eq.a(i, k), a) << "a " << i << "," << k;
      }
    }
  }
}

} // namespace
} // namespace polishsim
