// SPDX-License-Identifier: GPL-3.0-or-later

// The Ronchigram and the Foucault shadowgram against the geometric answer for exact conics,
// derived here on its own: the reflected ray's angle from the normal's and the source's.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "figure/tester_images.h"
#include "tests/support/conic_rays.h"

namespace polishsim {
namespace {

using test_support::closedFormEdges;
using test_support::ExactConic;

constexpr double kD = 200;
constexpr double kRim = kD / 2;

struct RonchiCase {
  std::string name;
  double epsilon;
  double fNumber;
  double offset;
  bool fixed;
};

std::string caseName(const ::testing::TestParamInfo<RonchiCase> &info) { return info.param.name; }

std::vector<RonchiCase> ronchiCases() {
  std::vector<RonchiCase> cases;
  for (const double eps : {0.0, 1.0}) {
    for (const double f : {4.0, 6.0, 8.0}) {
      for (const double d : {-12.0, -6.0, -3.0, 3.0, 6.0, 12.0}) {
        for (const bool fixed : {false, true}) {
          cases.push_back(
              {std::string(eps == 0 ? "Paraboloid" : "Sphere") + "F" +
                   std::to_string(static_cast<int>(f)) + (d < 0 ? "Inside" : "Outside") +
                   std::to_string(static_cast<int>(std::abs(d))) + (fixed ? "Fixed" : "Moving"),
               eps, f, d, fixed});
        }
      }
    }
  }
  return cases;
}

TesterSetup setupOf(const RonchiCase &c) {
  TesterSetup s;
  s.diameter = kD;
  s.fNumber = c.fNumber;
  s.offset = c.offset;
  s.fixedSource = c.fixed;
  s.linesPerInch = 100;
  return s;
}

class RonchiBands : public ::testing::TestWithParam<RonchiCase> {};

// The band edges along the x diameter, on both sides, lie where the exact conic's transverse
// aberration at the grating crosses (2j + 1) p / 4, within 0.5 % of the radius.
TEST_P(RonchiBands, EdgesMatchTheExactConic) {
  const RonchiCase &c = GetParam();
  const ExactConic mirror{c.epsilon, 2 * c.fNumber * kD};
  const TesterSetup s = setupOf(c);
  const double lg = mirror.radius + c.offset;
  const double ls = c.fixed ? mirror.radius : lg;
  // (A paraboloid with the fixed source 3 mm outside keeps within the axis line: no edge.)
  const std::vector<double> want = closedFormEdges(mirror, ls, lg, 25.4 / 100);
  const RonchiBandEdges got = ronchiBandEdges(mirror.heights(), s);
  for (const auto *side : {&got.plus, &got.minus}) {
    ASSERT_EQ(side->size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
      EXPECT_NEAR((*side)[k], want[k], 0.005 * kRim) << "edge " << k;
    }
  }
}

// The picture's bands along the X diameter (the middle row of an odd-sized picture passes
// through the axis) change where the closed form says, on both sides; a line of the grating
// darkens the centre.
class RonchiPicture : public ::testing::TestWithParam<RonchiCase> {};

TEST_P(RonchiPicture, RowShowsTheEdges) {
  const RonchiCase &c = GetParam();
  const ExactConic mirror{c.epsilon, 2 * c.fNumber * kD};
  const TesterSetup s = setupOf(c);
  const double lg = mirror.radius + c.offset;
  const std::vector<double> want = closedFormEdges(mirror, lg, lg, 25.4 / 100);
  constexpr int kSize = 401;
  constexpr int kMid = kSize / 2;
  constexpr double kMmPerPixel = kRim / (kSize / 2.0);
  RasterCanvas canvas(kSize, kSize, kTesterBackground);
  drawTesterView(canvas, 0, 0, kSize, TesterView::Ronchigram, mirror.heights(), s);
  auto brightness = [&](int i) { return canvas.at(i, kMid).g / 255.0; };
  EXPECT_LT(brightness(kMid), 0.2);
  for (const int dir : {1, -1}) {
    std::vector<double> seen;
    // Pixel centres from the centre outward, clear of the blended rim pixels.
    for (int k = 0; k + 1 < kMid - 1; ++k) {
      const double b0 = brightness(kMid + dir * k) - 0.5;
      const double b1 = brightness(kMid + dir * (k + 1)) - 0.5;
      if ((b0 < 0) != (b1 < 0)) {
        const double f = b0 / (b0 - b1);
        seen.push_back((k + f) * kMmPerPixel);
      }
    }
    std::vector<double> inView;
    for (const double e : want) {
      if (e < (kMid - 1) * kMmPerPixel) {
        inView.push_back(e);
      }
    }
    ASSERT_EQ(seen.size(), inView.size()) << "side " << dir;
    for (std::size_t k = 0; k < seen.size(); ++k) {
      EXPECT_NEAR(seen[k], inView[k], 0.005 * kRim) << "side " << dir << " edge " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ConicsAtF4F6F8, RonchiBands, ::testing::ValuesIn(ronchiCases()), caseName);

std::vector<RonchiCase> movingSourceCases() {
  std::vector<RonchiCase> cases;
  for (const RonchiCase &c : ronchiCases()) {
    if (!c.fixed) {
      cases.push_back(c);
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(ConicsAtF4F6F8, RonchiPicture, ::testing::ValuesIn(movingSourceCases()),
                         caseName);

// The knife at the focus of a paraboloid's zone of radius h: inside h the mirror's +x half is
// the brighter, outside h the −x half, the change within 1 % of the radius of h. A moving source
// finds the zone's focus h² / 2R outside R, a fixed one h² / R.
struct KnifeCase {
  double fNumber;
  double h;
  bool fixed;
};

class KnifeAtZoneFocus : public ::testing::TestWithParam<KnifeCase> {};

// Brightness difference (+r side less −r side) along the middle row, per pixel from the centre.
std::vector<double> sideDifference(const FigureHeights &heights, const TesterSetup &s, int size,
                                   double *mmPerPixel) {
  RasterCanvas canvas(size, size, kTesterBackground);
  drawTesterView(canvas, 0, 0, size, TesterView::Shadowgram, heights, s);
  const int mid = size / 2;
  *mmPerPixel = kRim / (size / 2.0);
  std::vector<double> diff;
  for (int k = 0; k < mid - 1; ++k) {
    diff.push_back(static_cast<double>(canvas.at(mid + k, mid).g) - canvas.at(mid - k, mid).g);
  }
  return diff;
}

TEST_P(KnifeAtZoneFocus, ShadowChangesSidesAtTheZone) {
  const KnifeCase &c = GetParam();
  const ExactConic mirror{0, 2 * c.fNumber * kD};
  TesterSetup s;
  s.diameter = kD;
  s.fNumber = c.fNumber;
  s.fixedSource = c.fixed;
  s.offset = c.h * c.h / (c.fixed ? 1 : 2) / mirror.radius;
  double mm = 0;
  const std::vector<double> diff = sideDifference(mirror.heights(), s, 401, &mm);
  int plus = 0;
  int minus = 0;
  for (std::size_t k = 0; k < diff.size(); ++k) {
    const double r = static_cast<double>(k) * mm;
    if (diff[k] > 0) {
      ++plus;
      EXPECT_LT(r, c.h + 0.01 * kRim) << "+x brighter at r = " << r;
    } else if (diff[k] < 0) {
      ++minus;
      EXPECT_GT(r, c.h - 0.01 * kRim) << "−x brighter at r = " << r;
    }
  }
  EXPECT_GT(plus, 20);
  EXPECT_GT(minus, 20);
}

INSTANTIATE_TEST_SUITE_P(Paraboloids, KnifeAtZoneFocus,
                         ::testing::Values(KnifeCase{4, 50, false}, KnifeCase{4, 70.7, false},
                                           KnifeCase{6, 30, false}, KnifeCase{6, 80, false},
                                           KnifeCase{4, 60, true}, KnifeCase{8, 70, true}));

// A sphere has one focus: with the knife inside it the +x half is dark everywhere, outside it
// the −x half.
TEST(KnifeOnSphere, OneSideDarkOverTheWholeRadius) {
  const ExactConic sphere{1, 2 * 6 * kD};
  for (const double offset : {-1.0, -0.2, 0.2, 1.0}) {
    TesterSetup s;
    s.diameter = kD;
    s.fNumber = 6;
    s.offset = offset;
    double mm = 0;
    const std::vector<double> diff = sideDifference(sphere.heights(), s, 201, &mm);
    int sameSign = 0;
    for (std::size_t k = 1; k < diff.size(); ++k) {
      EXPECT_FALSE(offset < 0 ? diff[k] > 0 : diff[k] < 0) << offset << " at pixel " << k;
      sameSign += (offset < 0 ? diff[k] < 0 : diff[k] > 0) ? 1 : 0;
    }
    EXPECT_GT(sameSign, 80) << offset;
  }
}

// At the centre of curvature a sphere returns every ray to the axis: one shade, grey under the
// knife, dark behind a line of the grating, and the note says so.
TEST(TesterAtCentre, SphereShowsOneShade) {
  const ExactConic sphere{1, 2 * 5 * kD};
  TesterSetup s;
  s.diameter = kD;
  s.fNumber = 5;
  s.offset = 0;
  EXPECT_TRUE(testerNote(s));
  EXPECT_TRUE(ronchiBandEdges(sphere.heights(), s).plus.empty());
  for (const TesterView view : {TesterView::Ronchigram, TesterView::Shadowgram}) {
    RasterCanvas canvas(101, 101, kTesterBackground);
    drawTesterView(canvas, 0, 0, 101, view, sphere.heights(), s);
    const Rgb centre = canvas.at(50, 50);
    for (const int i : {10, 30, 70, 90}) {
      EXPECT_NEAR(canvas.at(i, 50).g, centre.g, 2) << i;
      EXPECT_NEAR(canvas.at(50, i).g, centre.g, 2) << i;
    }
    if (view == TesterView::Shadowgram) {
      EXPECT_NEAR(centre.g, (10 + 236) / 2.0, 3);
    } else {
      EXPECT_LT(centre.g, 20);
    }
  }
  s.offset = 1;
  EXPECT_FALSE(testerNote(s));
}

// A central obstruction hides the middle of the disc and the band edges there.
TEST(TesterObstruction, HidesTheCentre) {
  const ExactConic sphere{1, 2 * 5 * kD};
  TesterSetup s;
  s.diameter = kD;
  s.fNumber = 5;
  s.offset = 8;
  const RonchiBandEdges open = ronchiBandEdges(sphere.heights(), s);
  s.obstruction = 0.3;
  const RonchiBandEdges blocked = ronchiBandEdges(sphere.heights(), s);
  ASSERT_LT(blocked.plus.size(), open.plus.size());
  EXPECT_GT(blocked.plus.front(), 30);
  RasterCanvas canvas(101, 101, kTesterBackground);
  drawTesterView(canvas, 0, 0, 101, TesterView::Shadowgram, sphere.heights(), s);
  EXPECT_EQ(canvas.at(50, 50), kTesterBackground);
  EXPECT_EQ(canvas.at(0, 0), kTesterBackground);
  EXPECT_NE(canvas.at(50, 10), kTesterBackground);
}

// Before, after, ... side by side, each disc the picture's height.
TEST(TesterPicture, SurfacesSideBySide) {
  const FigureHeights a = ExactConic{0, 2000}.heights();
  TesterSetup s;
  s.fNumber = 5;
  s.offset = -5;
  const RasterCanvas one = testerPicture(TesterView::Ronchigram, {&a}, s, 120);
  const RasterCanvas two = testerPicture(TesterView::Ronchigram, {&a, &a}, s, 120);
  EXPECT_EQ(one.width(), 120);
  EXPECT_EQ(two.height(), 120);
  EXPECT_EQ(two.width(), 2 * 120 + testerGap(120));
  for (int j = 0; j < 120; j += 7) {
    for (int i = 0; i < 120; i += 7) {
      EXPECT_EQ(two.at(i, j), one.at(i, j));
      EXPECT_EQ(two.at(i + 120 + testerGap(120), j), one.at(i, j));
    }
  }
}

struct BadSetup {
  const char *what;
  TesterSetup setup;
};

class TesterSetupCheck : public ::testing::TestWithParam<BadSetup> {};

TEST_P(TesterSetupCheck, IsRefusedWithAMessage) {
  const auto problem = checkTesterSetup(GetParam().setup);
  ASSERT_TRUE(problem) << GetParam().what;
  EXPECT_FALSE(problem->empty());
}

TesterSetup with(void (*change)(TesterSetup &)) {
  TesterSetup s;
  change(s);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, TesterSetupCheck,
    ::testing::Values(
        BadSetup{"no lines", with([](TesterSetup &s) { s.linesPerInch = 0; })},
        BadSetup{"negative lines", with([](TesterSetup &s) { s.linesPerInch = -100; })},
        BadSetup{"lines NaN", with([](TesterSetup &s) { s.linesPerInch = std::nan(""); })},
        BadSetup{"plane at the mirror", with([](TesterSetup &s) { s.offset = -2000; })},
        BadSetup{"offset infinite", with([](TesterSetup &s) { s.offset = INFINITY; })},
        BadSetup{"negative source", with([](TesterSetup &s) { s.sourceSize = -0.1; })},
        BadSetup{"obstruction 1", with([](TesterSetup &s) { s.obstruction = 1; })},
        BadSetup{"no diameter", with([](TesterSetup &s) { s.diameter = 0; })}));

// Set-ups at the ends of the number range are drawn without a hang: the band edges are bounded.
TEST(TesterExtremes, FinishWithBoundedEdges) {
  const FigureHeights sphere = ExactConic{1, 2000}.heights();
  for (const double lines : {1e-300, 1e6, 1e300}) {
    for (const double offset : {-1999.999, 1e12, 1e300}) {
      TesterSetup s;
      s.fNumber = 5;
      s.offset = offset;
      s.linesPerInch = lines;
      ASSERT_FALSE(checkTesterSetup(s));
      const RonchiBandEdges e = ronchiBandEdges(sphere, s);
      EXPECT_LE(e.plus.size(), 20000U) << lines << ' ' << offset;
      RasterCanvas canvas(21, 21, kTesterBackground);
      drawTesterView(canvas, 0, 0, 21, TesterView::Ronchigram, sphere, s);
      drawTesterView(canvas, 0, 0, 21, TesterView::Shadowgram, sphere, s);
    }
  }
}

TEST(TesterSetupCheck, DefaultsAndOffsetZeroAreDrawn) {
  TesterSetup s;
  EXPECT_FALSE(checkTesterSetup(s));
  s.offset = -1999;
  EXPECT_FALSE(checkTesterSetup(s));
}

} // namespace
} // namespace polishsim
