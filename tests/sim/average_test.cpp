// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cmath>

#include "sim/full_circle_average.h"
#include "sim/result_views.h"
#include "sim_fixture.h"

namespace polishsim {
namespace {

using testing::SimFixture;

// Checks averageFullCircle, which turns the removal grid through a full circle in steps of the
// angle in Text10 and adds the turned copies up, and sampleRotated, which reads a single turned
// point. The tests fill ws.grid.removal, run the averaging and then look at averagedRemoval, at
// the profile's rawRemoval and peak, and at the canvas. The results are sums, not divided by the
// number of angles. AverageRefused reuses this setup for steps that must be turned down.
class Average : public SimFixture {
protected:
  Average() { ws.main.setChecked(Main::Check3, false); }
};

// From 360 up only the angle 0 is left, so the sum is the grid itself, bit for bit. "1e999" is too
// large for a double and must still count as a large step.
TEST_F(Average, StepOf360OrMoreCopiesTheRemoval) {
  // An irregular pattern over both halves and into the corners.
  for (int i = -100; i <= 100; ++i) {
    for (int j = -100; j <= 100; ++j) {
      ws.grid.removal.at(i, j) = std::fmod(i * 7.0 + j * 13.0 + 1000.0, 17.0) + (i > 0 ? 0.5 : 0);
    }
  }
  for (const char *step : {"360", "500", "1e999"}) {
    ws.main.setText(Main::Text10, step);
    ASSERT_TRUE(averageFullCircle(ws));
    ASSERT_EQ(ws.grid.averagedRemoval.values, ws.grid.removal.values) << step;
  }
  // The profile takes the grid's row j = 0, negative side included.
  EXPECT_EQ(ws.profile.rawRemoval[-37], ws.grid.removal.at(-37, 0));
  EXPECT_EQ(ws.profile.rawRemoval[100], ws.grid.removal.at(100, 0));
}

TEST_F(Average, QuarterTurnsCarryAMarkedPointToFourPlaces) {
  ws.grid.removal.at(20, 0) = 1.0;
  ws.main.setText(Main::Text10, "90");
  ASSERT_TRUE(averageFullCircle(ws));
  int marked = 0;
  for (int i = -100; i <= 100; ++i) {
    for (int j = -100; j <= 100; ++j) {
      if (ws.grid.averagedRemoval.at(i, j) != 0) {
        ++marked;
      }
    }
  }
  // The angles 0, 90, 180 and 270 give one place each; a fifth would mean that rounding had
  // spilled into a neighbour.
  EXPECT_EQ(marked, 4);
  EXPECT_EQ(ws.grid.averagedRemoval.at(20, 0), 1.0);
  EXPECT_EQ(ws.grid.averagedRemoval.at(0, 20), 1.0);
  EXPECT_EQ(ws.grid.averagedRemoval.at(-20, 0), 1.0);
  EXPECT_EQ(ws.grid.averagedRemoval.at(0, -20), 1.0);
  EXPECT_EQ(ws.profile.peakAverageRemoval, 1.0);
  EXPECT_EQ(ws.profile.rawRemoval[-20], 1.0);
  // Painted white at the four places of the top-centre picture.
  EXPECT_EQ(ws.canvas.at(370, 100), kWhite);
  // Both pixels lie 20 from the picture's centre at (350, 100), one sideways and one upwards.
  EXPECT_EQ(ws.canvas.at(350, 80), kWhite);
}

TEST_F(Average, RingKeepsItsShapeTimesTheNumberOfAngles) {
  for (int i = -100; i <= 100; ++i) {
    for (int j = -100; j <= 100; ++j) {
      const double r = std::hypot(i, j);
      ws.grid.removal.at(i, j) = (r >= 40 && r <= 60) ? 1.0 : 0.0;
    }
  }
  ASSERT_TRUE(averageFullCircle(ws)); // step 36: ten angles
  for (int i = -100; i <= 100; ++i) {
    for (int j = -100; j <= 100; ++j) {
      const double r = std::hypot(i, j);
      const double v = ws.grid.averagedRemoval.at(i, j);
      // Nearest-point sampling can shift a read by up to half a step on each axis, about 0.71 in
      // all, so cells within 1.5 of the ring's edges may miss some angles and are not checked.
      if (r >= 41.5 && r <= 58.5) {
        ASSERT_EQ(v, 10.0) << i << "," << j;
      } else if (r < 38.5 || r > 61.5) {
        ASSERT_EQ(v, 0.0) << i << "," << j;
      }
    }
  }
  EXPECT_EQ(ws.profile.peakAverageRemoval, 10.0);
}

TEST_F(Average, SampleRotatedTakesTheNearestPointOrNothing) {
  // Index 20 stands for the coordinate 0.1 and index 100 for 0.5, which makes 200 steps to the
  // unit.
  ws.grid.removal.at(0, 20) = 2.0;
  // The point (0.1, 0) turned by +90 degrees came from (0, 0.1)... in grid axes u, v.
  EXPECT_EQ(sampleRotated(ws.grid.removal, 270, 0.1, 0.0), 2.0);
  EXPECT_EQ(sampleRotated(ws.grid.removal, 0, 0.0, 0.1), 2.0);
  // A corner turned by 45 degrees leaves the square and gives nothing.
  ws.grid.removal.at(100, 100) = 3.0;
  EXPECT_EQ(sampleRotated(ws.grid.removal, 0, 0.5, 0.5), 3.0);
  // The corner is 0.707 from the centre, so the turn puts it on an axis at about index 141, past
  // the last one at 100; the result is 0, not the nearest edge value.
  EXPECT_EQ(sampleRotated(ws.grid.removal, 45, 0.5, 0.5), 0.0);
}

TEST_F(Average, AllZeroRemovalGivesBlackPictureAndFlatProfile) {
  // White pixels and a stale 9.0 are planted first, so the black picture and the zero profile can
  // only come from this run.
  ws.canvas.fillRect(201, 0, 469, 450, kWhite);
  ws.profile.rawRemoval[5] = 9.0;
  ASSERT_TRUE(averageFullCircle(ws));
  // With nothing removed the peak is 1, not 0.
  EXPECT_EQ(ws.profile.peakAverageRemoval, 1.0);
  EXPECT_EQ(ws.profile.rawRemoval[5], 0.0);
  EXPECT_EQ(ws.canvas.at(350, 100), kBlack);
  EXPECT_EQ(ws.canvas.at(300, 150), kBlack);
  for (int x = 251; x <= 449; ++x) {
    ASSERT_EQ(ws.canvas.at(x, 250), kGreen) << x;
    // Every 20th column from x = 250, such as 270, is left out of the check below the green line.
    if ((x - 250) % 20 != 0) {
      ASSERT_EQ(ws.canvas.at(x, 251), kBlack) << x;
    }
  }
  EXPECT_FALSE(ws.main.visible(Main::ProgressBar1));
  EXPECT_GE(ui.pumps, 10);
}

struct BadStep {
  const char *text;
};
class AverageRefused : public Average, public ::testing::WithParamInterface<BadStep> {};

TEST_P(AverageRefused, ChangesNothing) {
  // These values and the odd colour differ from what a run would leave, so a partial write before
  // the refusal would show.
  ws.grid.averagedRemoval.at(4, 4) = 7.0;
  ws.grid.removal.at(1, 1) = 1.0;
  ws.profile.peakAverageRemoval = 7.0;
  ws.canvas.fillRect(201, 0, 469, 450, Rgb{1, 2, 3});
  ws.main.setText(Main::Text10, GetParam().text);
  EXPECT_FALSE(averageFullCircle(ws));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], kBadAverageStepMessage);
  EXPECT_EQ(ws.grid.averagedRemoval.at(4, 4), 7.0);
  EXPECT_EQ(ws.profile.peakAverageRemoval, 7.0);
  EXPECT_EQ(ws.canvas.at(350, 100), (Rgb{1, 2, 3}));
}

// A positive step can be refused too, as 0.5 shows, and negative overflow is refused although
// "1e999" is accepted.
INSTANTIATE_TEST_SUITE_P(Cases, AverageRefused,
                         ::testing::Values(BadStep{"0"}, BadStep{"-90"}, BadStep{""},
                                           BadStep{"0.5"}, BadStep{"-1e999"}));

} // namespace
} // namespace polishsim
