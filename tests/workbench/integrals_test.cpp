// SPDX-License-Identifier: GPL-3.0-or-later

// Load and moment integrals of the overlap workbench, and what they draw and label.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/ui_services.h"
#include "common/workspace.h"
#include "workbench/load_integrals.h"

namespace polishsim {
namespace {

// Counts the strips of an evaluation and keeps the last one's values.
class CountingPlot final : public LoadPlot {
public:
  void begin(double, double) override { ++begins; }
  void strip(int i, double area, double, double pressure, double) override {
    EXPECT_EQ(i, strips);
    ++strips;
    lastArea = area;
    lastPressure = pressure;
  }
  void end(const LoadIntegral &) override { ++ends; }
  int begins = 0;
  int strips = 0;
  int ends = 0;
  double lastArea = 0;
  double lastPressure = 0;
};

struct LensCase {
  double d;
  int strips;
  double force;
  double moment;
};

TEST(LensLoad, EvenPressureOverTheLens) {
  // d = 0: the accumulated x passes 1.0 before the 501st step. d = 0.1: the lens's centre lies
  // 0.05 beyond the displaced circle's centre, so M = 0.05 F.
  const LensCase cases[] = {{0.0, 500, 0.785324, 0.0}, {0.1, 450, 0.685491, 0.0342745}};
  for (const LensCase &c : cases) {
    SCOPED_TRACE(c.d);
    CountingPlot plot;
    const LoadIntegral r = lensLoad(c.d, 0.0, 1.0, &plot);
    EXPECT_EQ(plot.strips, c.strips);
    EXPECT_EQ(plot.begins, 1);
    EXPECT_EQ(plot.ends, 1);
    EXPECT_NEAR(r.force, c.force, 5e-7);
    EXPECT_NEAR(r.moment, c.moment, 5e-8);
  }
}

TEST(LensLoad, NegativePressureIsClippedNotStopped) {
  CountingPlot plot;
  // P = 1 - 4x is negative beyond x = 0.25; the lens still runs to its far tip with P = 0 there.
  const LoadIntegral r = lensLoad(0.0, -4.0, 1.0, &plot);
  EXPECT_EQ(plot.strips, 500);
  EXPECT_EQ(plot.lastPressure, 0.0);
  EXPECT_GT(r.force, 0.0);
  EXPECT_LT(r.moment, 0.0);
}

TEST(OverlapLoad, StopsAtTheFirstNegativePressure) {
  CountingPlot plot;
  // 1 - 4x turns negative near x = 0.25, well inside the tool of radius 0.3 (x up to 0.6).
  overlapLoad(0.5, 0.3, 0.1, -4.0, 1.0, true, &plot);
  int expected = 0;
  for (double x = 0.0; x * -4.0 + 1.0 >= 0; x += 0.002) {
    ++expected;
  }
  EXPECT_EQ(plot.strips, expected);
  EXPECT_NEAR(plot.strips, 125, 1);
  EXPECT_GE(plot.lastPressure, 0.0);
}

TEST(OverlapLoad, NegativeStartOrNoContactGivesNothing) {
  for (bool mot : {true, false}) {
    const LoadIntegral negative = overlapLoad(0.5, 0.3, 0.1, -1.0, -0.5, mot);
    EXPECT_EQ(negative.force, 0.0);
    EXPECT_EQ(negative.moment, 0.0);
    const LoadIntegral apart = overlapLoad(0.5, 0.4, 0.4, -3.0, 2.0, mot);
    EXPECT_EQ(apart.force, 0.0);
    EXPECT_EQ(apart.moment, 0.0);
  }
}

TEST(OverlapLoad, EvenPressureCarriesTheContactArea) {
  // Tool wholly on the mirror: force = strip sum of the tool disc; the lever is measured from
  // the mirror's centre, d away from the tool's, so M = F d.
  for (bool mot : {true, false}) {
    const LoadIntegral r = overlapLoad(0.5, 0.3, 0.1, 0.0, 1.0, mot);
    EXPECT_NEAR(r.force, 0.3 * 0.3 * 3.14159265358979, 2e-4);
    EXPECT_NEAR(r.moment, r.force * 0.1, 1e-6);
  }
  // Equal discs: the overlap in either frame is the lens.
  const LoadIntegral lens = lensLoad(0.1, -1.0, 2.0);
  for (bool mot : {true, false}) {
    const LoadIntegral r = overlapLoad(0.5, 0.5, 0.1, -1.0, 2.0, mot);
    EXPECT_NEAR(r.force, lens.force, 1e-12);
    EXPECT_NEAR(r.moment, lens.moment, 1e-12);
  }
}

class IntegralDrawing : public ::testing::Test {
protected:
  RecordingUi ui;
  Workspace ws{ui, "."};
};

TEST_F(IntegralDrawing, LensPlotAndLabels) {
  ws.canvas.fillRect(0, 0, 679, 465, Rgb{9, 9, 9});
  const LoadIntegral r = integrateLensLoad(ws, 0.0, 0.0, 1.0);
  EXPECT_EQ(ws.main.text(Main::Label3), "000.000000");
  EXPECT_EQ(ws.main.text(Main::Label4), "001.000000");
  EXPECT_EQ(ws.main.text(Main::Label5), formatPattern(r.moment * 1000, "000.000000000000000"));
  EXPECT_EQ(ws.main.text(Main::Label6), formatPattern(r.force, "000.000000000000000"));
  EXPECT_EQ(ws.main.text(Main::Label6).substr(0, 8), "000.7853");
  // P = 1 everywhere: the pressure line runs at 250 - 10 = 240; the zero mark at 250.
  EXPECT_EQ(ws.canvas.at(300, 240), (Rgb{0, 255, 255}));
  EXPECT_EQ(ws.canvas.at(675, 250), kWhite);
  // The black box covers columns 0..500; the rest keeps what was there.
  EXPECT_EQ(ws.canvas.at(500, 10), kBlack);
  EXPECT_EQ(ws.canvas.at(501, 10), (Rgb{9, 9, 9}));
  // Accumulated area ends near 0.785: 250 - 500 * 0.785 = -142.7, off the top; strip areas are
  // below 0.002, so the green line stays within two pixels of 250.
  EXPECT_EQ(ws.canvas.at(300, 249), (Rgb{0, 255, 0}));
}

TEST_F(IntegralDrawing, OverlapWithNegativeStartDrawsOnlyTheBox) {
  ws.main.setChecked(Main::Option1, true);
  ws.canvas.fillRect(0, 0, 679, 465, kWhite);
  const LoadIntegral r = integrateOverlapLoad(ws, 0.5, 0.3, 0.1, -1.0, -0.5);
  EXPECT_EQ(r.force, 0.0);
  for (int x = 0; x <= 500; x += 50) {
    for (int y = 0; y < 466; y += 25) {
      ASSERT_EQ(ws.canvas.at(x, y), kBlack) << x << "," << y;
    }
  }
  EXPECT_EQ(ws.main.text(Main::Label5), "000.000000000000000");
  EXPECT_EQ(ws.main.text(Main::Label6), "000.000000000000000");
}

TEST_F(IntegralDrawing, ExtremeCoefficientsSaturateThePlotInsteadOfOverflowing) {
  // P reaches 1e12: 250 - 10 P lies far outside 32 bits; the plot saturates and is clipped.
  const LoadIntegral r = integrateLensLoad(ws, 0.1, 1e12, 1e12);
  EXPECT_TRUE(std::isfinite(r.force));
  EXPECT_GT(r.force, 1e11);
  EXPECT_EQ(ws.canvas.at(675, 250), kWhite);
  // The pressure line lies far above the canvas: nothing of it may wrap around into view.
  for (int y = 0; y < ws.canvas.height(); ++y) {
    ASSERT_NE(ws.canvas.at(200, y), (Rgb{0, 255, 255})) << y;
  }
}

TEST_F(IntegralDrawing, OptionButtonChoosesTheFrame) {
  // Tool 0.4 at offset 0.15 crosses the mirror's edge: the two frames integrate different
  // regions (mirror on top: lens seen from the tool's edge; tool on top: from the mirror's).
  ws.main.setChecked(Main::Option1, true);
  const LoadIntegral mot = integrateOverlapLoad(ws, 0.5, 0.4, 0.15, -1.0, 1.0);
  ws.main.setChecked(Main::Option2, true);
  const LoadIntegral tot = integrateOverlapLoad(ws, 0.5, 0.4, 0.15, -1.0, 1.0);
  EXPECT_EQ(mot.force, overlapLoad(0.5, 0.4, 0.15, -1.0, 1.0, true).force);
  EXPECT_EQ(tot.force, overlapLoad(0.5, 0.4, 0.15, -1.0, 1.0, false).force);
  EXPECT_NE(mot.force, tot.force);
}

} // namespace
} // namespace polishsim
