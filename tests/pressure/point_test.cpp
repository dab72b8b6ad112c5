// SPDX-License-Identifier: GPL-3.0-or-later

// Tests of the pressure under the tool at a mirror point, for the four arrangements and sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "pressure/pressure_at_point.h"

namespace polishsim {
namespace {

using Routine = double (*)(const PressureInputs &, double, double, double, double);

// Row i has A = -1 and B = 100 + 10 i, so P = B - x tells both the row and x.
PressureTable rowNamingTable(std::int16_t lastIndex = 100) {
  PressureTable t;
  for (int i = 0; i < kPressureRows; ++i) {
    t.a[i] = -1.0;
    t.b[i] = 100.0 + 10.0 * i;
  }
  t.lastIndex = lastIndex;
  return t;
}

struct PointCase {
  const char *what;
  Routine routine;
  double toolr;
  double px, py, rx, ry;
  int row;  // -1: no pressure
  double x; // distance from the lower disc's edge
};

// Stroke positions are the upper disc's centre seen from the lower disc's centre.
const PointCase kCases[] = {
    // MOT 0.5, tool centred at (-0.1, 0): the mirror's centre lies at +0.1 from the tool's.
    {"MOT same size, along the line of centres", pressureMotSameSize, 0.5, 0.1, 0, 0.2, 0, 20, 0.2},
    {"MOT same size, across the line of centres", pressureMotSameSize, 0.5, 0.1, 0, -0.05, 0.3, 20,
     0.45},
    {"MOT same size, stroke to the lower left", pressureMotSameSize, 0.5, -0.1, -0.1, 0, -0.1, 28,
     0.5 - 0.3 / std::sqrt(2.0)},
    {"MOT same size, point off the tool", pressureMotSameSize, 0.5, 0.1, 0, 0.45, 0, -1, 0},
    // Concentric: the zero vector points straight down (3 pi / 2), so x = 0.5 + ry.
    {"MOT same size, concentric", pressureMotSameSize, 0.5, 0, 0, 0.1, 0.2, 0, 0.7},
    {"MOT same size, point 0.504 from the centre", pressureMotSameSize, 0.5, 0, 0, 0.504, 0, 0,
     0.5},
    {"MOT same size, point 0.50401 from the centre", pressureMotSameSize, 0.5, 0, 0, 0.50401, 0, -1,
     0},
    // MOT 0.3, tool centred at (0.25, 0): x from the tool's edge at -0.05, facing the mirror's
    // centre.
    {"MOT small tool", pressureMotSmallTool, 0.3, -0.25, 0, 0.3, 0, 50, 0.35},
    {"MOT small tool, covered point 0.51 from the centre", pressureMotSmallTool, 0.3, -0.25, 0, 0.5,
     0.1, -1, 0},
    {"MOT small tool, point off the tool", pressureMotSmallTool, 0.3, -0.25, 0, -0.1, 0, -1, 0},
    {"MOT small tool, point on the tool's rim", pressureMotSmallTool, 0.25, 0, 0, 0.25, 0, 0, 0.25},
    {"MOT small tool, point just off the rim", pressureMotSmallTool, 0.25, 0, 0, 0.25001, 0, -1, 0},
    // TOT 0.5, tool centre on the y axis: x from the mirror's edge facing the tool's centre.
    {"TOT same size, stroke straight up", pressureTotSameSize, 0.5, 0, 0.1, 0.1, 0.3, 20, 0.2},
    {"TOT same size, stroke straight down", pressureTotSameSize, 0.5, 0, -0.1, 0.1, -0.3, 20, 0.2},
    {"TOT same size, concentric", pressureTotSameSize, 0.5, 0, 0, 0.1, -0.2, 0, 0.3},
    {"TOT same size, point off the tool", pressureTotSameSize, 0.5, 0, 0.1, 0, -0.45, -1, 0},
    // TOT 0.3, tool centred at (0.25, 0): it reaches 0.05 past the mirror's edge at (0.5, 0).
    {"TOT small tool, along the line of centres", pressureTotSmallTool, 0.3, 0.25, 0, 0.4, 0, 10,
     0.1},
    {"TOT small tool, off the line of centres", pressureTotSmallTool, 0.3, 0.25, 0, 0.3, 0.2, 10,
     0.2},
    {"TOT small tool, point off the tool", pressureTotSmallTool, 0.3, 0.25, 0, -0.1, 0, -1, 0},
    {"TOT small tool, covered point off the mirror", pressureTotSmallTool, 0.3, 0.25, 0.2, 0.45,
     0.25, -1, 0},
};

TEST(PressureAtPoint, ReadsTheRowOfTheOffsetAtTheDistanceFromTheLowerDiscsEdge) {
  const PressureTable table = rowNamingTable();
  for (const PointCase &c : kCases) {
    std::int16_t outOfRange = 0;
    const PressureInputs in{table, c.toolr, outOfRange};
    const double p = c.routine(in, c.px, c.py, c.rx, c.ry);
    if (c.row < 0) {
      EXPECT_EQ(p, 0.0) << c.what;
    } else {
      EXPECT_NEAR(p, 100.0 + 10.0 * c.row - c.x, 1e-12) << c.what;
    }
    EXPECT_EQ(outOfRange, 0) << c.what;
  }
}

TEST(PressureAtPoint, ToolWhollyOnTheMirrorUnderTotIsEvenPressureWithoutLookup) {
  // An empty table with the flag already raised: a lookup would give 0 and clear the flag.
  const PressureTable empty;
  std::int16_t outOfRange = 1;
  const PressureInputs in{empty, 0.3, outOfRange};
  for (const auto &[rx, ry] : {std::pair{0.3, 0.1}, std::pair{0.1, 0.0}, std::pair{-0.15, 0.0}}) {
    EXPECT_EQ(pressureTotSmallTool(in, 0.1, 0, rx, ry), 1.0) << rx << ", " << ry;
    EXPECT_EQ(outOfRange, 1);
  }
  EXPECT_EQ(pressureTotSmallTool(in, 0.1, 0, -0.25, 0), 0.0);
}

TEST(PressureAtPoint, OutOfRangeIsSetOnlyByTheLookupOfThatCall) {
  const PressureTable table = rowNamingTable(16);
  struct Step {
    Routine routine;
    double toolr, px, py, rx, ry;
    std::int16_t flagAfter;
  };
  // Offsets 0.1 (row 20, beyond 16) and 0.05 (row 10); the third point is not under the tool.
  const Step steps[] = {
      {pressureMotSameSize, 0.5, 0.1, 0, 0.2, 0, 1},
      {pressureMotSameSize, 0.5, 0.05, 0, 0.2, 0, 0},
      {pressureTotSameSize, 0.5, 0.1, 0, 0.2, 0, 1},
      {pressureTotSameSize, 0.5, 0.1, 0, -0.45, 0, 1},
      {pressureMotSmallTool, 0.2, 0.05, 0, 0.1, 0, 0},
      {pressureTotSmallTool, 0.2, 0.45, 0, 0.45, 0, 1},
      {pressureMotSmallTool, 0.2, 0.05, 0, -0.4, 0, 1},
      {pressureTotSmallTool, 0.2, 0.32, 0, 0.45, 0, 0},
  };
  std::int16_t outOfRange = 0;
  int n = 0;
  for (const Step &s : steps) {
    const PressureInputs in{table, s.toolr, outOfRange};
    const double p = s.routine(in, s.px, s.py, s.rx, s.ry);
    EXPECT_EQ(outOfRange, s.flagAfter) << "step " << n;
    if (s.flagAfter == 1) {
      EXPECT_EQ(p, 0.0) << "step " << n;
    }
    ++n;
  }
}

} // namespace
} // namespace polishsim
