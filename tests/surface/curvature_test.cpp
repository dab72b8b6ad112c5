// SPDX-License-Identifier: GPL-3.0-or-later

#include "surface/curvature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "sim/polishing_pass.h"
#include "surface/fitting_commands.h"
#include "surface/least_squares.h"
#include "surface_fixture.h"

namespace polishsim {
namespace {

using testing::SurfaceFixture;

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 100, 255};

// The curves' area of the graph (the labels lie below it).
constexpr int kGraphLeft = 470, kGraphTop = 230, kGraphRight = 675, kGraphBottom = 399;

class Curvature : public SurfaceFixture {
protected:
  // An even quartic removal, peak 100 at the centre: FIT2 of order 4 reproduces it exactly.
  static double removalAt(int i) {
    const double u = 1 - (i / 100.0) * (i / 100.0);
    return 100 * u * u;
  }
  void setRemoval() {
    for (int i = -100; i <= 100; ++i) {
      ws.profile.rawRemoval[i] = removalAt(i);
    }
    ws.profile.peakAverageRemoval = 100;
  }
  int graphPixels(Rgb colour) const {
    return countPixels(colour, kGraphLeft, kGraphTop, kGraphRight, kGraphBottom);
  }
  // A text of the last curvature graph, as the surface state keeps it.
  std::string label(std::size_t index) const {
    const std::vector<std::string> &labels = state.curvatureLabels;
    return index < labels.size() ? labels[index] : std::string();
  }
  std::vector<std::uint32_t> graphRegion() const {
    std::vector<std::uint32_t> out;
    for (int y = kGraphTop; y <= 465; ++y) {
      for (int x = kGraphLeft; x <= kGraphRight; ++x) {
        out.push_back(packRgb(ws.canvas.at(x, y)));
      }
    }
    return out;
  }
};

TEST_F(Curvature, ASphereWithoutRemovalHasAConstantRadiusOf2000) {
  ws.main.setText(Main::Text19, "1");
  ws.main.setText(Main::Text22, "5");
  ws.main.click(Main::Command25);
  ASSERT_TRUE(ui.messages.empty());
  for (int n = 0; n <= 98; ++n) {
    EXPECT_NEAR(ws.profile.normalLength[n], 2000.0, 0.005) << n;
  }
  ASSERT_EQ(texts.size(), 9u);
  EXPECT_EQ(label(1), "R(0.05)=2000.00");
  EXPECT_EQ(label(2), "R(0.15)=2000.00");
  EXPECT_EQ(label(3), "R(0.25)=2000.00");
  EXPECT_EQ(label(4), "R(0.35)=2000.00");
  EXPECT_EQ(label(5), "R(0.49)=2000.00");
  // The red curve lies flat at y = 306 on both sides of the centre gap.
  EXPECT_GT(countPixels(kRed, 472, 306, 570, 306), 90);
  EXPECT_GT(countPixels(kRed, 573, 306, 668, 306), 90);
  EXPECT_EQ(graphPixels(kRed), countPixels(kRed, kGraphLeft, 306, kGraphRight, 306));
  EXPECT_EQ(state.curvatureShown, 1);
}

TEST_F(Curvature, AParaboloidGrowsFromTheCentreToTheRimAndCoincidesWithTheBlueCurve) {
  ws.main.setText(Main::Text19, "0");
  ws.main.setText(Main::Text22, "5");
  ws.main.click(Main::Command25);
  // sqrt(2000^2 + n^2), the normal of a paraboloid, to within the chord's error.
  EXPECT_NEAR(ws.profile.normalLength[10], 2000.03, 0.01);
  EXPECT_NEAR(ws.profile.normalLength[98], 2002.42, 0.01);
  EXPECT_EQ(label(1), "R(0.05)=2000.03");
  EXPECT_EQ(label(5), "R(0.49)=2002.42");
  for (int i = -98; i <= 98; ++i) {
    EXPECT_DOUBLE_EQ(ws.profile.baseNormalChange[i], ws.profile.paraboloidChange[i]) << i;
  }
  // Red is drawn last: where red and blue coincide only red shows.
  EXPECT_EQ(graphPixels(kBlue), 0);
  EXPECT_GT(graphPixels(kRed), 190);
  // From y = 306 at the rim down to about 375 near the centre.
  EXPECT_EQ(ws.canvas.at(668, 306), kRed);
  EXPECT_GT(countPixels(kRed, 573, 370, 574, 378), 0);
  EXPECT_EQ(label(8), "  BASE/0.49=2002.42");
}

TEST_F(Curvature, TheLabelsAreDrawnInOrderAtTheirPlaces) {
  setRemoval();
  ws.main.click(Main::Command25);
  ASSERT_EQ(texts.size(), 9u);
  struct Expected {
    int x, y;
    Rgb colour;
    std::string prefix;
  };
  const Expected expected[] = {
      {490, 230, kGreen, "曲率（相対）"},   {470, 400, kGreen, "R(0.05)="},
      {470, 412, kGreen, "R(0.15)="},       {470, 424, kGreen, "R(0.25)="},
      {470, 436, kGreen, "R(0.35)="},       {470, 448, kGreen, "R(0.49)="},
      {559, 412, kGreen, "  DIFF MIN  = "}, {559, 400, kGreen, "  DIFF MAX = "},
      {559, 448, kRed, "  BASE/0.49="}};
  for (std::size_t k = 0; k < 9; ++k) {
    EXPECT_EQ(texts[k].x, expected[k].x) << k;
    EXPECT_EQ(texts[k].y, expected[k].y) << k;
    EXPECT_EQ(texts[k].colour, expected[k].colour) << k;
    EXPECT_EQ(texts[k].pointSize, 9.0) << k;
    EXPECT_EQ(texts[k].text.rfind(expected[k].prefix, 0), 0u) << texts[k].text;
  }
  // Patterns "0000.00" and "00.00".
  EXPECT_EQ(texts[1].text.size(), std::string("R(0.05)=0000.00").size());
  EXPECT_EQ(texts[7].text.size(), std::string("  DIFF MAX = 00.00").size());
}

TEST_F(Curvature, TheStateKeepsTheTextsOfTheLastGraphDrawn) {
  setRemoval();
  ws.main.click(Main::Command25);
  ws.main.setChecked(Main::Check9, true); // redrawn as the absolute graph
  ASSERT_EQ(texts.size(), 18u);
  ASSERT_EQ(state.curvatureLabels.size(), 9u);
  for (std::size_t k = 0; k < 9; ++k) {
    EXPECT_EQ(state.curvatureLabels[k], texts[9 + k].text) << k;
  }
  EXPECT_EQ(label(0), "曲率（絶対）");
  EXPECT_NE(texts[0].text, texts[9].text);
}

TEST_F(Curvature, ThePolishAmountAtMaxLeavesGreenUnderRed) {
  setRemoval();
  ws.main.click(Main::Command25);
  EXPECT_GT(graphPixels(kGreen), 50); // default 50 of 60: one sixth of the full removal
  ws.main.setValue(Main::kenma, 60);
  for (int i = -98; i <= 98; ++i) {
    if (i == 0) {
      continue; // the centre of the green curve repeats n = 1; the red copy was taken before
    }
    EXPECT_EQ(ws.profile.normalChange[i], ws.profile.baseNormalChange[i]) << i;
  }
  EXPECT_EQ(graphPixels(kGreen), 0);
  EXPECT_GT(graphPixels(kRed), 190);
}

TEST_F(Curvature, ThePolishAmountBarDoesNothingBeforeTheFirstGraph) {
  setRemoval();
  const auto revision = ws.canvas.revision();
  ws.main.setValue(Main::kenma, 30);
  EXPECT_EQ(ws.canvas.revision(), revision);
  EXPECT_TRUE(texts.empty());
  ws.main.click(Main::Command25);
  texts.clear();
  ws.main.setValue(Main::kenma, 20);
  EXPECT_EQ(texts.size(), 9u);
}

TEST(PolishScale, FollowsTheBarAndThePeak) {
  EXPECT_DOUBLE_EQ(polishScale(1.0, 60, 0), 0.0025);
  EXPECT_DOUBLE_EQ(polishScale(2.0, 60, 50), 0.0025 / 2 / 6);
  EXPECT_EQ(polishScale(5.0, 60, 60), 0.0);
  EXPECT_DOUBLE_EQ(polishScale(1.0, 600, 500), polishScale(1.0, 60, 50));
  EXPECT_EQ(polishScale(0.0, 60, 0), 0.0); // no average yet: nothing to scale
  EXPECT_EQ(polishScale(1.0, 0, 0), 0.0);
}

struct ToggleCase {
  bool fine;   // state of Check7 before the click
  int before;  // Value before the click
  int after;   // Value after
  int maximum; // Max after
};

class FineAdjust : public Curvature, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(FineAdjust, KeepsTheScaleAndRoundsHalvesToEven) {
  const ToggleCase &c = GetParam();
  if (c.fine) {
    ws.main.setChecked(Main::Check7, true);
  }
  ws.main.setValue(Main::kenma, c.before);
  ws.main.click(Main::Check7);
  EXPECT_EQ(ws.main.value(Main::kenma), c.after);
  EXPECT_EQ(ws.main.maximum(Main::kenma), c.maximum);
}

INSTANTIATE_TEST_SUITE_P(
    Toggles, FineAdjust,
    ::testing::Values(ToggleCase{false, 50, 500, 600}, ToggleCase{false, 0, 0, 600},
                      ToggleCase{false, 60, 600, 600}, ToggleCase{true, 505, 50, 60},
                      ToggleCase{true, 515, 52, 60}, ToggleCase{true, 600, 60, 60}));

TEST_F(Curvature, FineModeDrawsTheSameGraph) {
  setRemoval();
  ws.main.click(Main::Command25);
  const auto coarse = graphRegion();
  ws.main.click(Main::Check7);
  ASSERT_EQ(ws.main.value(Main::kenma), 500);
  EXPECT_EQ(graphRegion(), coarse);
}

TEST_F(Curvature, AbsoluteCurvatureShiftsGreenByTheRimDifferenceAndHidesBlue) {
  setRemoval();
  ws.main.click(Main::Command25);
  const SurfaceProfile relative = ws.profile;
  EXPECT_GT(graphPixels(kBlue), 0);
  texts.clear();
  ws.main.click(Main::Check9); // its click handler redraws
  ASSERT_EQ(texts.size(), 9u);
  EXPECT_EQ(texts[0].text, "曲率（絶対）");
  EXPECT_EQ(graphPixels(kBlue), 0);
  const double offset = relative.baseNormalLength[98] - relative.normalLength[98];
  EXPECT_GT(std::fabs(offset), 0.01);
  for (int i = -98; i <= 98; ++i) {
    EXPECT_NEAR(ws.profile.normalChange[i], relative.normalChange[i] - offset, 1e-9) << i;
    EXPECT_EQ(ws.profile.baseNormalChange[i], relative.baseNormalChange[i]) << i;
  }
}

TEST_F(Curvature, RePolishingWithoutABaseIsRefusedOnceAndDrawsTheConic) {
  setRemoval();
  ws.main.click(Main::Check6);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], "  面データが読みこまれていないか、データが不正です。");
  EXPECT_FALSE(ws.main.checked(Main::Check6));
  EXPECT_EQ(state.curvatureShown, 1);
  EXPECT_EQ(texts.size(), 9u); // one graph, from the conic
  ws.main.setText(Main::Text19, "0.5");
  EXPECT_EQ(state.lastBuilt, SurfaceMode::ConicPolished);
}

TEST_F(Curvature, RePolishingUsesTheLoadedBase) {
  // A sphere of radius 1000 mm as the base: R = 1000 before polishing.
  for (int i = -101; i <= 101; ++i) {
    ws.profile.baseSurface[i] = 1000 - std::sqrt(1000.0 * 1000.0 - double(i) * i);
  }
  ws.main.setChecked(Main::Check6, true);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(ws.main.checked(Main::Check6));
  EXPECT_NEAR(ws.profile.baseNormalLength[98], 1000.0, 1e-6);
  EXPECT_EQ(label(8), "  BASE/0.49=1000.00");
  EXPECT_EQ(state.lastBuilt, SurfaceMode::BasePolished);
}

TEST_F(Curvature, SurfaceChangeOneUsesTheBaseWithoutChecking) {
  setRemoval();
  // A curved base with a negative rim height, which re-polishing would not take.
  for (int n = 0; n <= 101; ++n) {
    ws.profile.baseSurface[n] = 0.0001 * n * n - 5.0;
    ws.profile.baseSurface[-n] = ws.profile.baseSurface[n];
  }
  ws.main.click(Main::Command35);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(state.curvatureShown, 1);
  EXPECT_GT(graphPixels(kRed), 0);
}

// Bases whose normals never meet the axis or overflow: refused with the cause, the profile
// kept as it was, and no value in it that is not a finite number.
TEST_F(Curvature, ABaseWithoutFiniteNormalsIsRefusedWithItsCause) {
  struct Case {
    const char *name;
    double (*height)(int n);
    const char *cause;
  };
  const Case cases[] = {
      {"empty (all zero)", [](int) { return 0.0; }, "MEN000 と MEN001 の高さが等しく"},
      {"flat", [](int) { return 1.0; }, "MEN000 と MEN001 の高さが等しく"},
      {"equal neighbours", [](int n) { return n == 41 ? 0.001 * 40 * 40 : 0.001 * n * n; },
       "MEN040 と MEN041 の高さが等しく"},
      {"huge", [](int n) { return 1e300 * (n + 1); }, "高さが極端すぎて"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ui.messages.clear();
    setRemoval();
    for (int n = 0; n <= 101; ++n) {
      ws.profile.baseSurface[n] = c.height(n);
      ws.profile.baseSurface[-n] = c.height(n);
    }
    const SurfaceProfile before = ws.profile;
    ws.main.click(Main::Command35);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find(c.cause), std::string::npos) << ui.messages[0];
    EXPECT_EQ(ws.profile.surfaceHeight.values, before.surfaceHeight.values);
    EXPECT_EQ(ws.profile.normalLength.values, before.normalLength.values);
    EXPECT_EQ(ws.profile.baseNormalChange.values, before.baseNormalChange.values);
  }
}

struct BadConicInput {
  const char *fNumber;
  const char *eps;
  const char *message;
};

class BadConic : public Curvature, public ::testing::WithParamInterface<BadConicInput> {};

TEST_P(BadConic, IsRefusedWithAMessageAndDrawsNothing) {
  setRemoval();
  ws.main.setText(Main::Text22, GetParam().fNumber);
  ws.main.setText(Main::Text19, GetParam().eps);
  const SurfaceProfile before = ws.profile;
  const auto revision = ws.canvas.revision();
  ws.main.click(Main::Command25);
  ws.main.click(Main::Command35);
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0], GetParam().message);
  EXPECT_EQ(ui.messages[1], GetParam().message);
  EXPECT_EQ(ws.canvas.revision(), revision);
  EXPECT_TRUE(texts.empty());
  EXPECT_EQ(state.curvatureShown, 0);
  EXPECT_EQ(before.normalLength.values, ws.profile.normalLength.values);
  EXPECT_EQ(before.smoothedRemoval.values, ws.profile.smoothedRemoval.values);
  EXPECT_FALSE(buildSurface(ws, state, SurfaceMode::Conic));
  EXPECT_EQ(before.surfaceHeight.values, ws.profile.surfaceHeight.values);
}

const char *const kBadFNumber = "  F値が正しくありません。0 以外の数値を入れてください。";
const char *const kBadEps = "  εが正しくありません。数値を入れてください。";
const char *const kTooExtreme = "  F値またはεが極端すぎて面を計算できません。";

INSTANTIATE_TEST_SUITE_P(
    Values, BadConic,
    ::testing::Values(
        BadConicInput{"", "0.5", kBadFNumber}, BadConicInput{"abc", "0.5", kBadFNumber},
        BadConicInput{"0", "0.5", kBadFNumber}, BadConicInput{"0.0", "0.5", kBadFNumber},
        BadConicInput{"-0", "0.5", kBadFNumber}, BadConicInput{"1e999", "0.5", kBadFNumber},
        // The vertex curvature itself is beyond a double.
        BadConicInput{"1e-320", "0.5", kTooExtreme},
        // Finite curvature, but its cube in the quartic term is not.
        BadConicInput{"1e-110", "1", kTooExtreme},
        // An ordinary F value with an ε that takes the rim height beyond a double.
        BadConicInput{"0.001", "1e301", kTooExtreme}, BadConicInput{"5", "1e999", kBadEps}));

TEST_F(Curvature, ExtremeBaseValuesStayInsideTheGraphColumns) {
  // A zigzag base: huge curvature changes, pixel values beyond the 16-bit range.
  for (int i = -101; i <= 101; ++i) {
    ws.profile.baseSurface[i] = (i % 2 == 0 ? 1.0 : 1e-9) + (i == 101 || i == -101 ? 1 : 0);
  }
  ws.main.setChecked(Main::Check6, true);
  ASSERT_TRUE(ui.messages.empty());
  EXPECT_GT(graphPixels(kRed), 0);
  // Clamped curves leave the box vertically but never reach the views to its left.
  EXPECT_EQ(countPixels(kRed, 0, 0, kGraphLeft - 1, 465), 0);
  EXPECT_EQ(countPixels(kGreen, 0, 0, kGraphLeft - 1, 465), 0);
}

// ---- Independent figures for the default parameters
// ----------------------------------------------

// The curvature labels from first principles: the normal to the chord from n to n + 1 at its
// midpoint is the perpendicular bisector, which meets the axis at the point equidistant from
// both surface points.
struct Figures {
  double r[5];
  double diffMin, diffMax, base;
};

Figures independentFigures(double eps, double f, double scaleOfPeak,
                           const std::function<double(int)> &removal, bool absolute) {
  const long double c = 1.0L / (f * 400);
  auto conic = [&](int n) {
    const long double y = n;
    return c * y * y / 2 + eps * c * c * c * y * y * y * y / 8;
  };
  auto lengths = [&](bool polished) {
    std::vector<long double> len(99);
    for (int n = 0; n <= 98; ++n) {
      const long double h0 = conic(n) - (polished ? scaleOfPeak * removal(n) : 0);
      const long double h1 = conic(n + 1) - (polished ? scaleOfPeak * removal(n + 1) : 0);
      const long double z0 =
          ((n + 1.0L) * (n + 1.0L) + h1 * h1 - 1.0L * n * n - h0 * h0) / (2 * (h1 - h0));
      len[n] = std::sqrt(1.0L * n * n + (z0 - h0) * (z0 - h0));
    }
    return len;
  };
  const auto before = lengths(false);
  const auto after = lengths(true);
  Figures fig{};
  const int at[5] = {10, 30, 50, 70, 98};
  for (int k = 0; k < 5; ++k) {
    fig.r[k] = static_cast<double>(after[at[k]]);
  }
  const long double shift = absolute ? before[98] - after[98] : 0;
  fig.diffMin = 9999999.0;
  fig.diffMax = 0.0;
  for (int n = 0; n <= 98; ++n) {
    // The centre takes the value of n = 1.
    const long double change = after[n == 0 ? 1 : n] - after[98] - shift;
    fig.diffMin = std::min(fig.diffMin, static_cast<double>(change));
    fig.diffMax = std::max(fig.diffMax, static_cast<double>(change));
  }
  fig.base = static_cast<double>(before[98]);
  return fig;
}

double labelValue(const std::string &text, const std::string &prefix) {
  EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
  return readNumber(std::string_view(text).substr(prefix.size()));
}

class DefaultParameters : public Curvature, public ::testing::WithParamInterface<bool> {};

TEST_P(DefaultParameters, LabelsMatchAnIndependentComputation) {
  const bool absolute = GetParam();
  setRemoval();
  ws.main.setChecked(Main::Check9, absolute);
  texts.clear();
  ws.main.click(Main::Command25);
  ASSERT_TRUE(ui.messages.empty());
  ASSERT_EQ(texts.size(), 9u);
  // Defaults: epsilon 0.5, F 5.0, bar 50 of 60, peak 100.
  const Figures fig =
      independentFigures(0.5, 5.0, 0.0025 / 100 * 10 / 60, &Curvature::removalAt, absolute);
  const char *prefixes[5] = {"R(0.05)=", "R(0.15)=", "R(0.25)=", "R(0.35)=", "R(0.49)="};
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(labelValue(texts[1 + k].text, prefixes[k]), fig.r[k], 0.0051) << k;
  }
  EXPECT_NEAR(labelValue(texts[6].text, "  DIFF MIN  = "), fig.diffMin, 0.0051);
  EXPECT_NEAR(labelValue(texts[7].text, "  DIFF MAX = "), fig.diffMax, 0.0051);
  EXPECT_NEAR(labelValue(texts[8].text, "  BASE/0.49="), fig.base, 0.0051);
  // The removal matters: the polished rim differs from the conic's.
  EXPECT_GT(std::fabs(fig.r[4] - fig.base), 0.01);
}

INSTANTIATE_TEST_SUITE_P(RelativeAndAbsolute, DefaultParameters, ::testing::Bool());

// Least-squares value at `at` of a polynomial with m coefficients through the samples, by
// modified Gram-Schmidt on scaled powers in long double: the basis values at `at` undergo the
// same combinations, so the fitted value is the sum of (q_k . y) q_k(at).
long double referenceFit(const std::vector<long double> &x, const std::vector<long double> &y,
                         int m, long double at) {
  const std::size_t n = x.size();
  long double mean = 0;
  for (long double v : x) {
    mean += v;
  }
  mean /= n;
  const long double width = 50;
  std::vector<std::vector<long double>> q(m, std::vector<long double>(n));
  std::vector<long double> qAt(m);
  for (int k = 0; k < m; ++k) {
    for (std::size_t i = 0; i < n; ++i) {
      q[k][i] = std::pow((x[i] - mean) / width, k);
    }
    qAt[k] = std::pow((at - mean) / width, k);
    for (int j = 0; j < k; ++j) {
      long double dot = 0;
      for (std::size_t i = 0; i < n; ++i) {
        dot += q[j][i] * q[k][i];
      }
      for (std::size_t i = 0; i < n; ++i) {
        q[k][i] -= dot * q[j][i];
      }
      qAt[k] -= dot * qAt[j];
    }
    long double norm = 0;
    for (std::size_t i = 0; i < n; ++i) {
      norm += q[k][i] * q[k][i];
    }
    norm = std::sqrt(norm);
    for (std::size_t i = 0; i < n; ++i) {
      q[k][i] /= norm;
    }
    qAt[k] /= norm;
  }
  long double value = 0;
  for (int k = 0; k < m; ++k) {
    long double dot = 0;
    for (std::size_t i = 0; i < n; ++i) {
      dot += q[k][i] * y[i];
    }
    value += dot * qAt[k];
  }
  return value;
}

// FIT2 of a removal profile with n samples and m coefficients, mirrored about the centre.
std::vector<double> referenceFit2(const ProfileArray &raw, int n, int m) {
  const int h = (n - 1) / 2;
  std::vector<double> out(201, 0.0); // index i + 100
  for (int d = -99; d <= 0; ++d) {
    const int first = d < -99 + h + 1 ? -99 : d - h + 2;
    std::vector<long double> x, y;
    for (int k = first; k < first + n; ++k) {
      x.push_back(k);
      y.push_back(raw[k]);
    }
    const double v = static_cast<double>(referenceFit(x, y, m, d));
    out[d + 100] = v;
    out[-d + 100] = v;
  }
  return out;
}

// The program's start with no settings file: the settings defaults, pressure considered, MOT.
class AllAtOnce : public Curvature {
protected:
  AllAtOnce() {
    const std::pair<Main, const char *> boxes[] = {
        {Main::Text11, "0.05"}, {Main::Text6, "0.30"}, {Main::Text8, "0.00"},
        {Main::Text16, "0.00"}, {Main::Text12, "01"},  {Main::Text13, "000"},
        {Main::Text17, "0.50"}, {Main::Text9, "036"},  {Main::Text10, "036"},
        {Main::Text19, "0.5"},  {Main::Text21, "4"},   {Main::Text22, "5.00"},
        {Main::Text23, "31"}};
    for (const auto &[id, text] : boxes) {
      ws.main.setText(id, text);
    }
    for (Main box : {Main::Check1, Main::Check3, Main::Check4, Main::Check5, Main::Check9}) {
      ws.main.setChecked(box, true);
    }
    ws.main.setChecked(Main::Option1, true);
    ws.stroke.setText(StrokeCtl::Text1, "06");
    ws.stroke.setText(StrokeCtl::Text2, "05");
    ui.messages.clear();
    texts.clear();
  }
};

TEST_F(AllAtOnce, DefaultRunEndsWithTheCurvatureGraphOfItsOwnRemoval) {
  ws.main.click(Main::Command24);
  ASSERT_TRUE(ui.messages.empty()) << ui.messages[0];
  ASSERT_GT(ws.profile.peakAverageRemoval, 1.0); // the pass and the average ran
  ASSERT_GE(texts.size(), 9u);
  const std::size_t g = texts.size() - 9; // the graph's labels come last
  EXPECT_EQ(texts[g].text, "曲率（絶対）");
  const std::vector<double> smoothed = referenceFit2(ws.profile.rawRemoval, 31, 5);
  for (int i = -99; i <= 99; ++i) {
    ASSERT_NEAR(ws.profile.smoothedRemoval[i], smoothed[i + 100],
                1e-7 * ws.profile.peakAverageRemoval)
        << i;
  }
  const Figures fig = independentFigures(
      0.5, 5.0, 0.0025 / ws.profile.peakAverageRemoval * 10 / 60,
      [&](int n) { return smoothed[n + 100]; }, true);
  const char *prefixes[5] = {"R(0.05)=", "R(0.15)=", "R(0.25)=", "R(0.35)=", "R(0.49)="};
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(labelValue(texts[g + 1 + k].text, prefixes[k]), fig.r[k], 0.0051) << k;
  }
  EXPECT_NEAR(labelValue(texts[g + 6].text, "  DIFF MIN  = "), fig.diffMin, 0.0051);
  EXPECT_NEAR(labelValue(texts[g + 7].text, "  DIFF MAX = "), fig.diffMax, 0.0051);
  EXPECT_NEAR(labelValue(texts[g + 8].text, "  BASE/0.49="), fig.base, 0.0051);
  // The polishing changed the figure measurably.
  EXPECT_GT(std::fabs(fig.diffMax - fig.diffMin), 0.01);
  EXPECT_GT(graphPixels(kGreen), 50);
}

TEST_F(AllAtOnce, WithoutATableForTheToolTheAverageIsSkippedButTheGraphIsDrawn) {
  ws.main.setText(Main::Text17, "0.37");
  ws.grid.averagedRemoval.at(3, 4) = 42;
  ws.main.click(Main::Command24);
  ASSERT_EQ(ui.messages.size(), 1u); // the pass's own message
  EXPECT_EQ(ws.grid.averagedRemoval.at(3, 4), 42);
  EXPECT_EQ(texts.size(), 9u);
  EXPECT_EQ(state.curvatureShown, 1);
}

TEST_F(AllAtOnce, WithoutCheck5NoGraphIsDrawn) {
  ws.main.setChecked(Main::Check5, false);
  ws.main.click(Main::Command24);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_GT(ws.profile.peakAverageRemoval, 1.0);
  for (const auto &t : texts) {
    EXPECT_EQ(t.text.rfind("R(0.05)=", 0), std::string::npos) << t.text;
  }
}

// The build from plain figures, without a window: what figure and plan code call.
TEST(SurfaceBuild, ASphereOfF5HasNormalsOf2000mmAndAUniformLoweringChangesNothing) {
  auto profile = std::make_unique<SurfaceProfile>();
  const ConicParameters sphere{1.0 / 2000, 1.0}; // R = 400 F = 2000 mm, epsilon 1
  buildSurface(*profile, sphere, 0.0, SurfaceMode::Conic, false);
  for (int n = 1; n <= 98; ++n) {
    EXPECT_NEAR(profile->normalLength[n], 2000.0, 0.005) << n;
    EXPECT_DOUBLE_EQ(profile->baseNormalLength[n], profile->normalLength[n]) << n;
  }
  const SurfaceProfile before = *profile;
  // Removal the same everywhere lowers the whole surface: its normals stay as they were.
  for (int i = -101; i <= 101; ++i) {
    profile->smoothedRemoval[i] = 40.0;
  }
  buildSurface(*profile, sphere, 0.0025 / 40, SurfaceMode::ConicPolished, false);
  for (int n = 0; n <= 101; ++n) {
    EXPECT_NEAR(profile->surfaceHeight[n], before.surfaceHeight[n] - 0.0025, 1e-12) << n;
  }
  for (int n = 1; n <= 98; ++n) {
    EXPECT_NEAR(profile->normalLength[n], before.normalLength[n], 1e-6) << n;
  }
}

} // namespace
} // namespace polishsim
