// SPDX-License-Identifier: GPL-3.0-or-later

// The workbench's developer buttons: labels, the scratch table and whether the window shows.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "common/ui_services.h"
#include "common/workspace.h"
#include "tests/support/text_files.h"

namespace polishsim {
namespace {

using test_support::crlfLines;

// Each test clicks one developer button on the main form's model and compares the exact text it
// leaves in the labels or in ws.scratchText. The constructor connects only the workbench commands,
// and each test gets a fresh fixture, so nothing carries over between clicks. The tables are split
// into rows and checked by position and column, which makes spacing part of the expectation.
// ui.shown records the windows a button asked for; an empty list means none was.
class WorkbenchButtons : public ::testing::Test {
protected:
  WorkbenchButtons() { connectCommands(ws, states, {CommandArea::Workbench}); }
  // Members are built in this order: ws is made from ui and state refers into states, so neither
  // pair may be swapped.
  RecordingUi ui;
  Workspace ws{ui, "."};
  CommandStates states;
  WorkbenchState &state = states.workbench;
};

TEST_F(WorkbenchButtons, DiskAreaCheck) {
  ws.main.click(Main::Command1);
  EXPECT_EQ(ws.main.text(Main::Label1), "001.569134");
  // This is pi/4, the area of a disc of radius 0.5; Label1 is close to twice that, 1.570796.
  EXPECT_EQ(ws.main.text(Main::Label2), "000.785398");
}

TEST_F(WorkbenchButtons, LensSamplesTheLastReplacesTheSecond) {
  ws.main.click(Main::Command2);
  EXPECT_EQ(ws.main.text(Main::Label1), "000.024000");
  // 2 * sqrt(0.25 - 0.01) * 0.03 = 0.029394, the strip of an undisplaced lens at x = 0.6.
  EXPECT_EQ(ws.main.text(Main::Label2), "000.029394");
  EXPECT_NEAR(state.lensSample, 0.029394, 5e-7);
}

TEST_F(WorkbenchButtons, SingleLensEvaluationFromTheBoxes) {
  ws.main.setText(Main::Text1, "0.1");
  ws.main.setText(Main::Text2, "0");
  ws.main.setText(Main::Text3, "1");
  ws.main.click(Main::Command3);
  EXPECT_EQ(ws.main.text(Main::Label6).substr(0, 9), "000.68549");
  // Label5 shows the moment times 1000: 0.0342745 becomes 34.2745.
  EXPECT_EQ(ws.main.text(Main::Label5).substr(0, 6), "034.27");
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(WorkbenchButtons, OverlapStripTable) {
  ws.main.click(Main::Command19);
  const auto rows = crlfLines(ws.scratchText);
  ASSERT_EQ(rows.size(), 32u);
  EXPECT_EQ(rows.back(), "000.474030");
  EXPECT_EQ(rows[0].substr(0, 7), "0.00000");
  // From x = 0.76 (row 19) on, beyond the tool's far edge at 0.75.
  for (std::size_t i = 19; i <= 30; ++i) {
    EXPECT_EQ(rows[i].substr(9), "000.000000  0.00000") << rows[i];
  }
  // Row 18 is x = 18 * 0.04 = 0.72, still short of the edge.
  EXPECT_NE(rows[18].substr(9, 10), "000.000000");
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0], WindowId::Scratch);
}

TEST_F(WorkbenchButtons, AngleTableReplacesTheTextWithoutShowingTheWindow) {
  // Leftover text shows that the table overwrites: appending would change the first row.
  ws.scratchText = "old";
  ws.main.click(Main::Command17);
  const auto rows = crlfLines(ws.scratchText);
  ASSERT_EQ(rows.size(), 26u);
  EXPECT_EQ(rows.front(), "000.5000  090.0000   000.00000");
  EXPECT_EQ(rows.back(), "000.2500  030.0000   000.43301");
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(WorkbenchButtons, MirrorOnTopCrossPointTable) {
  ws.main.click(Main::Command18);
  const auto rows = crlfLines(ws.scratchText);
  ASSERT_EQ(rows.size(), 43u); // header and 42 offsets
  EXPECT_EQ(rows[0], "  off   crs   st1  st2   y ");
  EXPECT_EQ(rows[1], "00.0800 円内  ");
  EXPECT_EQ(rows[2], "00.0900 円内  ");
  // The accumulated 0.09999999999999999 lies just above r1 - r2 and is computed.
  EXPECT_EQ(rows[3].substr(0, 9), "00.1000  ");
  // Row n has the offset 0.07 + 0.01 n, so row 8 is 0.15; y = sqrt(0.16 - 0.225 * 0.225) =
  // 0.33072.
  EXPECT_EQ(rows[8], "00.1500  00.6250  041.4096   055.7711   000.33072");
  EXPECT_EQ(rows[33].substr(0, 7), "00.4000");
  EXPECT_EQ(rows[33].substr(7), " r2 over ");
  EXPECT_EQ(rows[42], "00.4900 r2 over ");
  EXPECT_EQ(ui.shown, std::vector<WindowId>{WindowId::Scratch});
}

TEST_F(WorkbenchButtons, ToolOnTopCrossPointTable) {
  ws.main.click(Main::Command21);
  const auto rows = crlfLines(ws.scratchText);
  ASSERT_EQ(rows.size(), 43u);
  EXPECT_EQ(rows[0], " small-tot   off   crs   st1  st2   y   x ");
  // alpha = 180 - 55.7711 degrees; st1 = 180 - 41.4096 degrees; xc = 0.4 cos(alpha) = -0.225.
  EXPECT_EQ(rows[8], "00.1500  00.1250  138.5904   124.2289   000.33072   -000.22500");
  EXPECT_EQ(rows[1], "00.0800 円内  ");
  EXPECT_EQ(rows[42], "00.4900 r2 over ");
}

} // namespace
} // namespace polishsim
