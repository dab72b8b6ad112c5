// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "sim/polishing_pass.h"
#include "sim/result_views.h"
#include "sim_fixture.h"
#include "tests/sim/reference_sweep.h"

namespace polishsim {
namespace {

using testing::SimFixture;

// A sweep kernel that records its calls and then runs the plain sweep; it can also report an
// out-of-range lookup at a chosen call.
struct SweepCall {
  double X, Y, d;
};
std::vector<SweepCall> g_calls;
int g_failAtCall = -1;

bool recordingKernel(GridArray &removal, const SweepSetup &setup, double X, double Y, double d,
                     std::int16_t &outOfRange) {
  g_calls.push_back({X, Y, d});
  if (static_cast<int>(g_calls.size()) == g_failAtCall) {
    outOfRange = 1;
    return false;
  }
  return reference::plainSweepStep(removal, setup, X, Y, d, outOfRange);
}

class Pass : public SimFixture {
protected:
  Pass() {
    g_calls.clear();
    g_failAtCall = -1;
    ws.main.setChecked(Main::Check3, false);
  }
  // Runs the pass without the table selection (pressure off needs no table).
  bool pass() {
    PassSettings s = readPassSettings(ws);
    ws.toolr = s.toolr;
    return polishingPass(ws, s, recordingKernel);
  }
  void drawnStroke(std::initializer_list<std::pair<double, double>> points) {
    int k = 0;
    for (auto [x, y] : points) {
      ws.strokePath.STX[static_cast<std::size_t>(k)] = x;
      ws.strokePath.STY[static_cast<std::size_t>(k)] = y;
      ++k;
    }
    ws.strokePath.BL_END = static_cast<std::int16_t>(k - 1);
    ws.main.setChecked(Main::Check2, true);
  }
};

struct StepCase {
  const char *text;
  std::size_t calls;
  double lastAngle;
};

class PassSteps : public Pass, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PassSteps, HarmonicStepsRunUpTo360) {
  const StepCase c = GetParam();
  ws.main.setText(Main::Text9, c.text);
  ws.grid.removal.at(3, 4) = 0.25;
  ASSERT_TRUE(pass());
  ASSERT_EQ(g_calls.size(), c.calls);
  const HarmonicStroke h = readHarmonicStroke(ws.main);
  if (c.calls > 0) {
    const StrokePoint last = strokePosition(h, c.lastAngle);
    EXPECT_EQ(g_calls.back().X, last.x);
    EXPECT_EQ(g_calls.back().Y, last.y);
    // Each step's length is the chord from the previous position.
    const StrokePoint before = strokePosition(h, c.lastAngle - std::atof(c.text));
    EXPECT_DOUBLE_EQ(g_calls.back().d, std::hypot(last.x - before.x, last.y - before.y));
  } else {
    // Nothing added; the picture shows the removal as it was.
    EXPECT_EQ(ws.grid.removal.at(3, 4), 0.25);
    EXPECT_EQ(ws.canvas.at(103, 104), kWhite);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PassSteps,
                         ::testing::Values(StepCase{"036", 10, 360}, StepCase{"7", 51, 357},
                                           StepCase{"360", 1, 360}, StepCase{"361", 0, 0},
                                           StepCase{"1e999", 0, 0}));

TEST_F(Pass, ToolOfMirrorSizeAddsTheChordsAtTheCentre) {
  ws.main.setChecked(Main::Check4, false);
  ws.main.setChecked(Main::Option2, true); // TOT
  ASSERT_TRUE(pass());
  double sum = 0;
  for (const SweepCall &c : g_calls) {
    sum += c.d;
  }
  // The centre lies under the tool at every one of the ten steps.
  EXPECT_DOUBLE_EQ(ws.grid.removal.at(0, 0), sum);
  EXPECT_EQ(ws.canvas.at(100, 100), kWhite);
  // A corner point is touched by none of them: sqrt(0.5^2 + 0.5^2) - 0.3 > 0.504.
  EXPECT_EQ(ws.grid.removal.at(100, 100), 0.0);
  EXPECT_FALSE(ws.main.visible(Main::ProgressBar1));
}

TEST_F(Pass, MotPatternIsThePointReflectionOfTot) {
  ws.main.setText(Main::Text17, "0.2");
  ws.main.setText(Main::Text8, "0.07");
  ws.main.setText(Main::Text16, "-0.03");
  ws.main.setText(Main::Text13, "30");
  ws.main.setText(Main::Text9, "10");
  ASSERT_TRUE(pass());
  const GridArray mot = ws.grid.removal;
  ws.grid.removal.fill(0);
  ws.main.setChecked(Main::Option2, true);
  ASSERT_TRUE(pass());
  double total = 0;
  for (int i = -100; i <= 100; ++i) {
    for (int j = -100; j <= 100; ++j) {
      ASSERT_EQ(mot.at(i, j), ws.grid.removal.at(-i, -j)) << i << "," << j;
      total += mot.at(i, j);
    }
  }
  EXPECT_GT(total, 0);
  // TOT centres the contact on the stroke's centre (0.07, -0.03): grid point (14, -6).
  EXPECT_GT(ws.grid.removal.at(14, -6), 0);
  EXPECT_GT(mot.at(-14, 6), 0);
}

TEST_F(Pass, NothingInContactPaintsBlack) {
  ws.main.setText(Main::Text8, "5");
  ws.canvas.fillRect(0, 0, 200, 200, kWhite);
  ASSERT_TRUE(pass());
  EXPECT_EQ(g_calls.size(), 10u);
  for (int y = 0; y <= 200; y += 7) {
    for (int x = 0; x <= 200; x += 7) {
      const Rgb p = ws.canvas.at(x, y);
      ASSERT_TRUE(p == kBlack || p == kGreen) << x << "," << y;
    }
  }
}

TEST_F(Pass, DrawnStrokeWalksEverySegmentWithItsCounter) {
  ws.stroke.setText(StrokeCtl::Text1, "2"); // step 0.01
  drawnStroke({{0.0, 0.0}, {0.0, 0.025}, {0.03, 0.025}});
  ASSERT_TRUE(pass());
  // Segment 1: q = 2.5 -> n = 2 steps; segment 2: q = 3 -> 3 steps.
  ASSERT_EQ(g_calls.size(), 5u);
  EXPECT_NEAR(g_calls[0].Y, -0.01, 1e-15); // the store's y upward becomes downward
  EXPECT_EQ(g_calls[1].Y, -0.025);         // the last step lands on the point
  EXPECT_NEAR(g_calls[1].d, 0.015, 1e-15);
  EXPECT_EQ(g_calls[4].X, 0.03);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "1/2");
  EXPECT_EQ(texts[1].text, "2/2");
  EXPECT_EQ(texts[1].x, 5);
  EXPECT_EQ(texts[1].y, 5);
  EXPECT_EQ(texts[1].colour, kGreen);
  EXPECT_EQ(texts[1].pointSize, 9.0);
  EXPECT_EQ(ws.main.maximum(Main::ProgressBar1), 3);
}

TEST_F(Pass, DrawnStrokeWithoutSegmentsMakesNoLap) {
  for (std::int16_t last : {std::int16_t{0}, std::int16_t{-1}}) {
    drawnStroke({{0.1, 0.1}});
    ws.strokePath.BL_END = last;
    ASSERT_TRUE(pass());
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(texts.empty());
  }
}

TEST_F(Pass, OutOfRangeEndsThePassWithTheLargestOffset) {
  ws.pressure.lastIndex = 97;
  g_failAtCall = 3;
  ws.grid.removal.at(0, 0) = 123.0; // stands for an earlier pass
  ws.canvas.fillRect(0, 0, 200, 200, Rgb{9, 9, 9});
  EXPECT_FALSE(pass());
  EXPECT_EQ(g_calls.size(), 3u);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], " 面圧テーブル範囲外。 最大0.485");
  EXPECT_EQ(ws.outOfRange, 0);
  EXPECT_FALSE(ws.main.visible(Main::ProgressBar1));
  // What was added stays; the picture is not repainted.
  EXPECT_GT(ws.grid.removal.at(0, 0), 123.0);
  EXPECT_EQ(ws.canvas.at(100, 100), (Rgb{9, 9, 9}));
}

TEST_F(Pass, StaleOutOfRangeFlagDoesNotEndAPass) {
  ws.outOfRange = 1;
  EXPECT_TRUE(pass());
  EXPECT_EQ(g_calls.size(), 10u);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Pass, ProgressKeepsTheWindowPainting) {
  ASSERT_TRUE(pass());
  EXPECT_GE(ui.pumps, 11); // every step and the end
}

TEST_F(Pass, NonFinitePositionsAddNothingAndNoNaN) {
  // An infinite amplitude and an infinite frequency ratio give infinite and NaN positions.
  ws.main.setText(Main::Text11, "1e999");
  ws.main.setText(Main::Text12, "1e999");
  ASSERT_TRUE(pass());
  EXPECT_TRUE(gridsFinite());
  // A drawn stroke through a point at infinity and back: the steps next to it add nothing.
  g_calls.clear();
  drawnStroke({{0.0, 0.0}, {HUGE_VAL, 0.0}, {0.0, 0.0}, {0.0, 0.05}});
  ws.stroke.setText(StrokeCtl::Text1, "1");
  ASSERT_TRUE(pass());
  EXPECT_TRUE(gridsFinite());
  EXPECT_EQ(g_calls.size(), 10u); // only the last, finite segment is swept
}

TEST_F(Pass, HugeButFiniteStrokeStaysFinite) {
  ws.main.setText(Main::Text11, "1e300");
  ws.main.setText(Main::Text6, "-1e300");
  ws.main.setText(Main::Text8, "1e300");
  ASSERT_TRUE(pass());
  EXPECT_TRUE(gridsFinite());
}

// runPolishing with the real table selection: pressure off always has a table.
class RunPolishing : public Pass {};

TEST_F(RunPolishing, ClearEachTimeRepeatsTheSamePass) {
  ASSERT_TRUE(runPolishing(ws));
  EXPECT_EQ(ws.main.text(Main::Label20), "01");
  const GridArray first = ws.grid.removal;
  ASSERT_TRUE(runPolishing(ws));
  EXPECT_EQ(ws.main.text(Main::Label20), "01");
  EXPECT_EQ(ws.grid.removal.values, first.values);
  ws.main.setChecked(Main::Check4, false);
  ASSERT_TRUE(runPolishing(ws));
  EXPECT_EQ(ws.main.text(Main::Label20), "02");
  EXPECT_DOUBLE_EQ(ws.grid.removal.at(0, 0), 2 * first.at(0, 0));
}

TEST_F(RunPolishing, PassCountStopsAtTheLargest16BitValue) {
  ws.main.setChecked(Main::Check4, false);
  ws.grid.passCount = 32766;
  ASSERT_TRUE(runPolishing(ws));
  EXPECT_EQ(ws.main.text(Main::Label20), "32767");
  ASSERT_TRUE(runPolishing(ws));
  EXPECT_EQ(ws.grid.passCount, 32767);
  EXPECT_EQ(ws.main.text(Main::Label20), "32767");
}

TEST_F(RunPolishing, PassCountDigitPattern) {
  EXPECT_EQ(passCountText(0), "空");
  EXPECT_EQ(passCountText(9), "09");
  EXPECT_EQ(passCountText(12), "12");
  EXPECT_EQ(passCountText(100), "100");
}

TEST_F(RunPolishing, ClearResetsGridsCounterAndLabel) {
  ws.grid.removal.at(-100, 100) = 5;
  ws.grid.averagedRemoval.at(7, 7) = 5;
  ws.grid.passCount = 4;
  ws.canvas.fillRect(0, 201, 200, 465, kWhite);
  clearPolishing(ws);
  EXPECT_TRUE(std::all_of(ws.grid.removal.values.begin(), ws.grid.removal.values.end(),
                          [](double v) { return v == 0; }));
  EXPECT_TRUE(std::all_of(ws.grid.averagedRemoval.values.begin(),
                          ws.grid.averagedRemoval.values.end(), [](double v) { return v == 0; }));
  EXPECT_EQ(ws.grid.passCount, 0);
  EXPECT_EQ(ws.main.text(Main::Label20), "空");
  EXPECT_EQ(ws.canvas.at(150, 220), kBlack); // the stroke track was redrawn
}

struct RefusedCase {
  bool drawn;
  const char *box; // Text9, or Text1 of the stroke window for a drawn stroke
  const char *message;
};

class RefusedInput : public Pass, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedInput, ChangesNothing) {
  const RefusedCase c = GetParam();
  if (c.drawn) {
    drawnStroke({{0.0, 0.0}, {0.2, 0.1}, {-0.3, 0.0}});
    ws.stroke.setText(StrokeCtl::Text1, c.box);
  } else {
    ws.main.setText(Main::Text9, c.box);
  }
  ws.grid.removal.at(1, 2) = 3.0;
  ws.grid.passCount = 5;
  ws.main.setText(Main::Label20, "05");
  ws.canvas.fillRect(0, 0, 679, 465, Rgb{1, 2, 3});
  EXPECT_FALSE(runPolishing(ws));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], c.message);
  EXPECT_EQ(ws.grid.removal.at(1, 2), 3.0);
  EXPECT_EQ(ws.grid.passCount, 5);
  EXPECT_EQ(ws.main.text(Main::Label20), "05");
  EXPECT_EQ(ws.canvas.at(100, 300), (Rgb{1, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedInput,
                         ::testing::Values(RefusedCase{false, "0", kBadPolishStepMessage},
                                           RefusedCase{false, "0.4", kBadPolishStepMessage},
                                           RefusedCase{false, "-36", kBadPolishStepMessage},
                                           RefusedCase{false, "abc", kBadPolishStepMessage},
                                           RefusedCase{false, "-1e999", kBadPolishStepMessage},
                                           RefusedCase{true, "-1", kBadMoveStepMessage},
                                           RefusedCase{true, "1e-6", kMoveStepTooSmallMessage},
                                           RefusedCase{true, "0.0001", kMoveStepTooSmallMessage}));

TEST_F(RunPolishing, StepZeroOfADrawnStrokeIsOneGridPitch) {
  drawnStroke({{0.0, 0.0}, {0.05, 0.0}});
  ws.stroke.setText(StrokeCtl::Text1, "0");
  ws.main.setText(Main::Text9, "0"); // not used for a drawn stroke
  EXPECT_TRUE(runPolishing(ws, recordingKernel));
  EXPECT_EQ(g_calls.size(), 10u);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(RunPolishing, NoTableForTheRadiusRefusesThePass) {
  ws.main.setChecked(Main::Check1, true);
  ws.main.setText(Main::Text17, "0.33");
  ws.grid.passCount = 2;
  EXPECT_FALSE(runPolishing(ws));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], " 指定したツール半径の面圧データはありません。");
  EXPECT_EQ(ws.grid.passCount, 2);
}

// Pressure weights the removal: a hand-filled table with a uniform pressure of 2 everywhere.
TEST_F(Pass, PressureWeightsTheStepLength) {
  ws.main.setText(Main::Text17, "0.5");
  ws.main.setChecked(Main::Check1, true);
  for (int i = 0; i <= 100; ++i) {
    ws.pressure.a[static_cast<std::size_t>(i)] = 0.0;
    ws.pressure.b[static_cast<std::size_t>(i)] = 2.0;
  }
  ws.pressure.lastIndex = 100;
  ASSERT_TRUE(pass());
  double sum = 0;
  for (const SweepCall &c : g_calls) {
    sum += c.d;
  }
  EXPECT_DOUBLE_EQ(ws.grid.removal.at(0, 0), 2.0 * sum);
}

TEST_F(Pass, PressureBeyondTheTableEndsThePass) {
  // Only row 0 is covered: the first step, 0.05 from the centre in MOT, is beyond the table.
  ws.main.setText(Main::Text17, "0.5");
  ws.main.setChecked(Main::Check1, true);
  ws.pressure.a[0] = 0.0;
  ws.pressure.b[0] = 1.0;
  ws.pressure.lastIndex = 0;
  EXPECT_FALSE(pass());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], " 面圧テーブル範囲外。 最大0.000");
  EXPECT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(ws.outOfRange, 0);
  // Pressing again repeats the message.
  EXPECT_FALSE(pass());
  EXPECT_EQ(ui.messages.size(), 2u);
}

} // namespace
} // namespace polishsim
