// SPDX-License-Identifier: GPL-3.0-or-later

// Tests of table selection, the lookup and the clearing of a table's tail.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/main_controls.h"
#include "common/ui_services.h"
#include "common/workspace.h"
#include "pressure/pressure_lookup.h"
#include "pressure/pressure_selection.h"

namespace polishsim {
namespace {

// A workspace whose selection inputs are set as a user would set the boxes.
class SelectionTest : public ::testing::Test {
protected:
  // Keeps toolr equal to what the radius box reads as, so selection sees one consistent radius,
  // also for text such as "abc".
  void choose(bool pressureOn, bool mot, const std::string &radiusText) {
    ws.main.setChecked(Main::Check1, pressureOn);
    ws.main.setChecked(mot ? Main::Option1 : Main::Option2, true);
    ws.main.setText(Main::Text17, radiusText);
    ws.toolr = ws.main.number(Main::Text17);
  }

  // Declared before ws, which is constructed with it.
  RecordingUi ui;
  Workspace ws{ui, "."};
};

// Extent and two listed rows of each built-in table.
struct ListedTable {
  // Arrangement: true for MOT, false for TOT. Together with the radius it picks the table.
  bool mot;
  const char *radius;
  // Last filled row, expected in lastIndex; the rows above it must be zero.
  int lastRow;
  double row1A, row1B;
  // Half of lastRow, rounded down: 97 gives 48. Row 1 is the same in MOT and TOT for a shared
  // radius, so it takes this row or the extent to tell them apart.
  int middle;
  double middleA, middleB;
};

// MOT has one radius more than TOT, 0.49. For 0.50 the two arrangements list identical figures;
// for 0.15 they differ only in the last row, 25 against 24.
constexpr ListedTable kListed[] = {
    {true, "0.50", 97, -0.04096221924, 1.019878818, 48, -5.004089355, 3.311377846},
    {true, "0.49", 93, -0.08332443237, 1.040930249, 46, -4.912239075, 3.243221563},
    {true, "0.48", 92, -0.08684539795, 1.041784784, 46, -5.30191803, 3.336973822},
    {true, "0.45", 85, -0.09881591797, 1.044573335, 42, -5.40813446, 3.240369092},
    {true, "0.40", 77, -0.1250076294, 1.05015979, 38, -6.382457733, 3.32312829},
    {true, "0.35", 66, -0.1633911133, 1.057341308, 33, -7.171791077, 3.291678175},
    {true, "0.30", 54, -0.2222900391, 1.066918738, 27, -7.569793701, 3.111726863},
    {true, "0.25", 42, -0.3205566406, 1.080351264, 21, -7.939605713, 2.886863907},
    {true, "0.20", 33, -0.5009765625, 1.100540757, 16, -9.106628418, 2.752704595},
    {true, "0.15", 25, -0.8984375, 1.134149042, 12, -12.15405273, 2.754617707},
    {true, "0.10", 16, -2.0390625, 1.202022338, 8, -18.27148438, 2.759109347},
    {false, "0.50", 97, -0.04096221924, 1.019878818, 48, -5.004089355, 3.311377846},
    {false, "0.48", 92, -0.08684539795, 1.041784784, 46, -5.10969162, 3.249686638},
    {false, "0.45", 87, -0.09881591797, 1.044573335, 43, -5.217723846, 3.124118385},
    {false, "0.40", 76, -0.1250076294, 1.05015979, 38, -5.457878113, 2.945309152},
    {false, "0.35", 66, -0.1633911133, 1.057341308, 33, -6.463615417, 3.046606523},
    {false, "0.30", 57, -0.2222900391, 1.066918738, 28, -8.18182373, 3.250583133},
    {false, "0.25", 47, -0.3205566406, 1.080351264, 23, -9.518157959, 3.194560597},
    {false, "0.20", 37, -0.5009765625, 1.100540757, 18, -11.36444092, 3.113621193},
    {false, "0.15", 24, -0.8984375, 1.134149042, 12, -12.15405273, 2.754617707},
    {false, "0.10", 15, -2.0390625, 1.202022338, 7, -14.85351562, 2.463457381},
};

// The generated tables agree with the listed rows to a few parts in a thousand; the tables that
// share an extent differ by several percent in their middle rows, so this still tells them apart.
void expectNear(double actual, double listed) {
  // The tolerance is 1 % of the listed size, taken absolute because the A values are negative:
  // -5.004 may be off by about 0.05.
  EXPECT_NEAR(actual, listed, 1e-2 * std::abs(listed));
}

// One workspace serves the whole loop, so a table is loaded over the previous one. Going from MOT
// 0.50 down to 0.10 therefore also checks that leftover rows are cleared.
TEST_F(SelectionTest, EveryListedTableIsSelectedByItsRadiusAndArrangement) {
  for (const ListedTable &t : kListed) {
    SCOPED_TRACE(std::string(t.mot ? "MOT " : "TOT ") + t.radius);
    choose(true, t.mot, t.radius);
    ASSERT_EQ(selectPressureTable(ws), 1);
    EXPECT_EQ(ws.tableLoaded, 1);
    EXPECT_EQ(ws.pressure.lastIndex, t.lastRow);
    // Row 0 is exact, not merely near: A = 0 and B = 1 make the pressure 1 at any x.
    EXPECT_EQ(ws.pressure.a[0], 0.0);
    EXPECT_EQ(ws.pressure.b[0], 1.0);
    expectNear(ws.pressure.a[1], t.row1A);
    expectNear(ws.pressure.b[1], t.row1B);
    expectNear(ws.pressure.a[t.middle], t.middleA);
    expectNear(ws.pressure.b[t.middle], t.middleB);
    // A negative A in these rows means that pressure falls as x grows.
    for (int i = 1; i <= t.lastRow; ++i) {
      EXPECT_LT(ws.pressure.a[i], 0.0) << "row " << i;
    }
    for (int i = t.lastRow + 1; i < kPressureRows; ++i) {
      EXPECT_EQ(ws.pressure.a[i], 0.0) << "row " << i;
      EXPECT_EQ(ws.pressure.b[i], 0.0) << "row " << i;
    }
  }
}

// With pressure off, the radius is not consulted: even 0 or unreadable text loads the table for
// 0.50, whose last row is 97.
TEST_F(SelectionTest, WithoutPressureTheSameSizeTableIsLoadedWhateverTheRadius) {
  for (const char *radius : {"0.33", "0.10", "0", "abc"}) {
    for (bool mot : {true, false}) {
      SCOPED_TRACE(radius);
      choose(false, mot, radius);
      // Spoils the value left by the previous pass, so 97 has to come from a fresh load.
      ws.pressure.lastIndex = 3;
      EXPECT_EQ(selectPressureTable(ws), 1);
      EXPECT_EQ(ws.pressure.lastIndex, 97);
      expectNear(ws.pressure.a[48], -5.004089355);
    }
  }
}

TEST_F(SelectionTest, TotHasNoTableForRadius049ButMotHas) {
  choose(true, false, "0.49");
  EXPECT_EQ(selectPressureTable(ws), 0);
  EXPECT_EQ(ws.tableLoaded, 0);
  choose(true, true, "0.49");
  EXPECT_EQ(selectPressureTable(ws), 1);
  EXPECT_EQ(ws.pressure.lastIndex, 93);
}

TEST_F(SelectionTest, TotAndMotLoadTheSameRowsForTheSameSizeTool) {
  choose(true, true, "0.5");
  ASSERT_EQ(selectPressureTable(ws), 1);
  // A copy, since the next selections overwrite the workspace table.
  const PressureTable mot = ws.pressure;
  // Something else in between, so the second load has to overwrite it.
  choose(true, false, "0.10");
  ASSERT_EQ(selectPressureTable(ws), 1);
  choose(true, false, "0.5");
  ASSERT_EQ(selectPressureTable(ws), 1);
  // Compares the full arrays exactly, including the zeroed rows above lastIndex.
  EXPECT_EQ(ws.pressure.a, mot.a);
  EXPECT_EQ(ws.pressure.b, mot.b);
  EXPECT_EQ(ws.pressure.lastIndex, mot.lastIndex);
}

// The comparison is between numbers, not texts: "0.490" reads as the same value as "0.49", while
// "0.4901" is not rounded to the nearest table.
TEST_F(SelectionTest, RadiiAreComparedExactlyAsTheBoxReadsThem) {
  choose(true, true, "0.490");
  EXPECT_EQ(selectPressureTable(ws), 1);
  EXPECT_EQ(ws.pressure.lastIndex, 93);
  for (const char *radius : {"0.4901", "0.33", "0.05", "-0.1", ""}) {
    SCOPED_TRACE(radius);
    choose(true, true, radius);
    EXPECT_EQ(selectPressureTable(ws), 0);
  }
}

TEST_F(SelectionTest, AnUnknownRadiusLeavesThePreviousTableInPlace) {
  choose(true, true, "0.10");
  ASSERT_EQ(selectPressureTable(ws), 1);
  const PressureTable before = ws.pressure;
  choose(true, true, "0.33");
  EXPECT_EQ(selectPressureTable(ws), 0);
  // The old rows remain usable after a failed selection, so only tableLoaded and the return value
  // tell that the current radius has no table.
  EXPECT_EQ(ws.tableLoaded, 0);
  EXPECT_EQ(ws.pressure.a, before.a);
  EXPECT_EQ(ws.pressure.b, before.b);
  EXPECT_EQ(ws.pressure.lastIndex, 16);
}

TEST_F(SelectionTest, ASmallerTableClearsTheRowsALargerOneLeftAndKeepsTheErrors) {
  choose(true, true, "0.50");
  ASSERT_EQ(selectPressureTable(ws), 1);
  // Both error rows lie above the new last row 16; row 50 was inside the old table and row 99
  // beyond its end at 97.
  ws.pressure.ew[50] = 0.25;
  ws.pressure.em[99] = -0.5;
  choose(true, true, "0.10");
  ASSERT_EQ(selectPressureTable(ws), 1);
  EXPECT_EQ(ws.pressure.lastIndex, 16);
  for (int i = 17; i < kPressureRows; ++i) {
    EXPECT_EQ(ws.pressure.a[i], 0.0) << "row " << i;
    EXPECT_EQ(ws.pressure.b[i], 0.0) << "row " << i;
  }
  EXPECT_EQ(ws.pressure.ew[50], 0.25);
  EXPECT_EQ(ws.pressure.em[99], -0.5);

  std::int16_t outOfRange = 0;
  // 0.085 / 0.005 is row 17, the first one after the table's end.
  EXPECT_EQ(pressureLookup(0.085, 0.1, ws.pressure, outOfRange), 0.0);
  EXPECT_EQ(outOfRange, 1);
  // 0.08 is row 16, still inside. At x = 0 the pressure is just B, and the successful lookup
  // resets the flag set by the one before.
  EXPECT_GT(pressureLookup(0.08, 0.0, ws.pressure, outOfRange), 0.0);
  EXPECT_EQ(outOfRange, 0);
}

// The MOT table for the same radius goes one row further, to 16, so a mix-up of the arrangements
// would let the second lookup succeed.
TEST_F(SelectionTest, TotTableFor010EndsAtRow15) {
  choose(true, false, "0.1");
  ASSERT_EQ(selectPressureTable(ws), 1);
  std::int16_t outOfRange = 0;
  EXPECT_GT(pressureLookup(15 * 0.005, 0.0, ws.pressure, outOfRange), 0.0);
  EXPECT_EQ(outOfRange, 0);
  EXPECT_EQ(pressureLookup(16 * 0.005, 0.0, ws.pressure, outOfRange), 0.0);
  EXPECT_EQ(outOfRange, 1);
}

TEST_F(SelectionTest, OffsetZeroGivesEvenPressureInEveryTable) {
  for (const ListedTable &t : kListed) {
    SCOPED_TRACE(std::string(t.mot ? "MOT " : "TOT ") + t.radius);
    choose(true, t.mot, t.radius);
    ASSERT_EQ(selectPressureTable(ws), 1);
    for (double x : {0.0, 0.001, 0.25, 0.5, 1.0, 7.0}) {
      // Starts at 1, so the 0 expected below must have been written by the lookup.
      std::int16_t outOfRange = 1;
      EXPECT_EQ(pressureLookup(0.0, x, ws.pressure, outOfRange), 1.0);
      EXPECT_EQ(outOfRange, 0);
    }
  }
}

// A hand-made table: row i has A = -1 and B = 100 + 10 i, so P at x = 0 names the row.
PressureTable rowNamingTable(std::int16_t lastIndex) {
  PressureTable t;
  // Filling stops at the array's end even if lastIndex is larger. Row 3, for example, gets B =
  // 130, so a pressure of 130 at x = 0 means row 3 was used.
  for (int i = 0; i <= lastIndex && i < kPressureRows; ++i) {
    t.a[i] = -1.0;
    t.b[i] = 100.0 + 10.0 * i;
  }
  t.lastIndex = lastIndex;
  return t;
}

struct RowCase {
  double offset;
  int row;
};

// The grid step is 0.005. Thus 0.0124 is 2.48 steps and gives row 2, 0.0126 is 2.52 and gives row
// 3, and the tie 0.0125 at 2.5 goes to the even row 2. Likewise -0.0025 rounds to row 0 and is
// accepted.
TEST(PressureLookup, RowIsTheOffsetInGridStepsRoundedHalfToEven) {
  const PressureTable t = rowNamingTable(20);
  const RowCase cases[] = {
      {0.0, 0},    {0.0024, 0}, {0.0026, 1}, {0.0124, 2},  {0.0125, 2},
      {0.0126, 3}, {0.05, 10},  {0.1, 20},   {-0.0024, 0}, {-0.0025, 0},
  };
  for (const RowCase &c : cases) {
    std::int16_t outOfRange = 1;
    EXPECT_EQ(pressureLookup(c.offset, 0.0, t, outOfRange), 100.0 + 10.0 * c.row)
        << "offset " << c.offset;
    EXPECT_EQ(outOfRange, 0);
  }
}

TEST(PressureLookup, IsTheLinearLawOfTheRowWithoutInterpolation) {
  PressureTable t;
  t.a[2] = -4.0;
  t.b[2] = 3.0;
  t.a[3] = -8.0;
  t.b[3] = 9.0;
  t.lastIndex = 3;
  std::int16_t outOfRange = 0;
  // 0.011 is 2.2 steps, so row 2 alone applies: 3 - 4 * 0.5 = 1. Interpolating towards row 3 would
  // give 1.8.
  EXPECT_DOUBLE_EQ(pressureLookup(0.011, 0.5, t, outOfRange), 3.0 - 4.0 * 0.5);
  // 0.0149 is 2.98 steps and takes row 3: 9 - 8 * 0.25 = 7.
  EXPECT_DOUBLE_EQ(pressureLookup(0.0149, 0.25, t, outOfRange), 9.0 - 8.0 * 0.25);
  // A x + B below zero is no pressure, not a negative one.
  EXPECT_EQ(pressureLookup(0.011, 0.76, t, outOfRange), 0.0);
  // A result cut to zero, here from 3 - 4 * 0.76 = -0.04, does not count as out of range.
  EXPECT_EQ(outOfRange, 0);
}

struct NoPressureCase {
  const char *what;
  double offset;
  double x;
  // Flag expected after the lookup: 1 only for rows beyond the end of the table, 0 when x or the
  // row is negative.
  std::int16_t outOfRange;
};

// A negative x takes precedence: offset 0.3 is row 60 of a table ending at 16, yet the flag is 0.
// An offset of -0.003 rounds to row -1, and 1e9 would be row 2e11, which no 16-bit integer holds.
TEST(PressureLookup, ReturnsNothingOutsideTheTable) {
  const PressureTable t = rowNamingTable(16);
  const NoPressureCase cases[] = {
      {"x below zero", 0.01, -0.001, 0}, {"x below zero beyond the table", 0.3, -0.001, 0},
      {"negative row", -0.003, 0.1, 0},  {"first row past the end", 17 * 0.005, 0.1, 1},
      {"far beyond", 0.49, 0.0, 1},      {"beyond every 16-bit row", 1e9, 0.0, 1},
  };
  for (const NoPressureCase &c : cases) {
    // Starts as the opposite of the expected flag, so a lookup that left it untouched would fail.
    std::int16_t outOfRange = c.outOfRange == 0 ? 1 : 0;
    EXPECT_EQ(pressureLookup(c.offset, c.x, t, outOfRange), 0.0) << c.what;
    EXPECT_EQ(outOfRange, c.outOfRange) << c.what;
  }
}

TEST(PressureLookup, NeverReadsPastTheStoredRowsWhateverLastIndexSays) {
  PressureTable t = rowNamingTable(100);
  // Claims more rows than are stored. Row 100 must still be found, with 100 + 10 * 100 = 1100, and
  // row 101 must be refused although it is below 300.
  t.lastIndex = 300;
  std::int16_t outOfRange = 0;
  EXPECT_EQ(pressureLookup(100 * 0.005, 0.0, t, outOfRange), 1100.0);
  EXPECT_EQ(outOfRange, 0);
  EXPECT_EQ(pressureLookup(101 * 0.005, 0.0, t, outOfRange), 0.0);
  EXPECT_EQ(outOfRange, 1);
}

TEST(ClearTableTail, ZeroesOnlyTheCoefficientsAboveLastIndex) {
  PressureTable t;
  t.a.fill(-2.0);
  t.b.fill(3.0);
  t.ew.fill(0.5);
  t.em.fill(0.25);
  t.lastIndex = 5;
  clearTableTail(t);
  for (int i = 0; i < kPressureRows; ++i) {
    // Row lastIndex itself is kept; clearing starts at the row after it.
    EXPECT_EQ(t.a[i], i <= 5 ? -2.0 : 0.0) << "row " << i;
    EXPECT_EQ(t.b[i], i <= 5 ? 3.0 : 0.0) << "row " << i;
    EXPECT_EQ(t.ew[i], 0.5);
    EXPECT_EQ(t.em[i], 0.25);
  }
  // Refilled because the first call zeroed rows 6 to 100. With lastIndex at the last stored row
  // there is nothing to clear, so A of row 100 must survive.
  t.a.fill(-2.0);
  t.lastIndex = 100;
  clearTableTail(t);
  EXPECT_EQ(t.a[100], -2.0);
}

// The choice from plain figures: the radius and arrangement, or the same-size table without
// pressure weighting; TOT has no table for 0.49.
TEST(PressureTableChoice, ByRadiusAndArrangementOrTheSameSizeTable) {
  struct Case {
    double radius;
    bool pressureOn;
    bool mot;
    double expected; // 0: no table
  };
  // 0.37 has no table of its own: it fails with pressure on but gives the 0.50 table with pressure
  // off. 0.30 shows the same switch for a radius that does have one.
  const Case cases[] = {{0.49, true, true, 0.49},  {0.49, true, false, 0.0},
                        {0.30, true, false, 0.30}, {0.30, false, false, 0.50},
                        {0.37, false, true, 0.50}, {0.37, true, true, 0.0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.radius);
    // Returns a null pointer when no table fits, so the null check has to come before its fields
    // are read.
    const BuiltinPressureTable *table = choosePressureTable(c.radius, c.pressureOn, c.mot);
    if (c.expected == 0.0) {
      EXPECT_EQ(table, nullptr);
      continue;
    }
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->radius, c.expected);
    // With pressure on, the table must be marked for the chosen arrangement. With pressure off it
    // must be marked for MOT, whatever the arrangement.
    EXPECT_TRUE(c.pressureOn ? (c.mot ? table->mot : table->tot) : table->mot);
  }
}

} // namespace
} // namespace polishsim
