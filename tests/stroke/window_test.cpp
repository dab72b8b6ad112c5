// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/commands.h"
#include "common/main_controls.h"
#include "common/stroke_controls.h"
#include "common/ui_services.h"
#include "common/workspace.h"
#include "sim/result_views.h"
#include "stroke/stroke_store.h"
#include "stroke/stroke_window.h"

namespace polishsim {
namespace {

constexpr Rgb kRed{255, 0, 0};

class StrokeWindow : public ::testing::Test {
protected:
  StrokeWindow() : ws(ui, std::filesystem::temp_directory_path()) {
    ws.main.setText(Main::Text17, "0.50");
    ws.main.setText(Main::Text11, "0.05");
    ws.main.setText(Main::Text6, "0.30");
    ws.main.setText(Main::Text12, "1");
    ws.stroke.setText(StrokeCtl::Text2, "03");
    ws.strokePath.BL_END = -1;
    connectCommands(ws, states, {CommandArea::Sim, CommandArea::Stroke});
  }

  void open() { ws.main.click(Main::Command14); }
  void left(int x, int y) { strokeCanvasMouseDown(ws, state, 1, x, y); }
  void right(int x, int y) { strokeCanvasMouseDown(ws, state, 2, x, y); }
  void move(int x, int y) { strokeCanvasMouseMove(ws, state, x, y); }
  const std::string &count() const { return ws.stroke.text(StrokeCtl::Label2); }
  Rgb at(int x, int y) const { return ws.strokeCanvas.at(x, y); }

  RecordingUi ui;
  Workspace ws;
  CommandStates states;
  StrokeState &state = states.stroke;
};

TEST_F(StrokeWindow, ClicksAddPointsAndRightClicksRemoveThem) {
  open();
  EXPECT_EQ(count(), "空");
  left(263, 237);
  EXPECT_EQ(count(), "0");
  EXPECT_EQ(at(268, 237), kRed); // start-point marker, radius 5
  left(313, 287);
  EXPECT_EQ(count(), "1");
  EXPECT_EQ(at(288, 262), kRed); // the segment to the second click
  EXPECT_DOUBLE_EQ(ws.strokePath.STX[1], 0.126);
  EXPECT_DOUBLE_EQ(ws.strokePath.STY[1], -0.074);

  right(0, 0);
  EXPECT_EQ(count(), "0");
  EXPECT_EQ(at(288, 262), kWhite); // the segment erased
  EXPECT_EQ(at(268, 237), kRed);
  right(0, 0);
  EXPECT_EQ(count(), "空");
  EXPECT_EQ(at(268, 237), kWhite); // the start marker erased
  right(0, 0);
  EXPECT_EQ(count(), "空");
  EXPECT_EQ(ws.strokePath.BL_END, -1);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(StrokeWindow, FullStoreRefusesAFurtherPoint) {
  open();
  for (int k = 0; k <= 350; ++k) {
    left(10 + k, 200);
  }
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(count(), "350");
  left(400, 400);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], " 制限を越えました。");
  EXPECT_EQ(count(), "350");
  EXPECT_EQ(ws.strokePath.SPX[350], 360.0 - 250.0);
}

TEST_F(StrokeWindow, CurveRecordsEveryFifthMoveUntilTheNextClick) {
  open();
  left(100, 100);
  ws.stroke.click(StrokeCtl::Command4);
  EXPECT_EQ(count(), "空");
  EXPECT_EQ(state.drawMode, 1);
  EXPECT_EQ(state.sampleInterval, 4);
  strokeCanvasMouseDown(ws, state, 1, 120, 120); // starts recording, adds nothing
  EXPECT_EQ(ws.strokePath.BL_END, -1);
  EXPECT_EQ(state.drawMode, 2);
  for (int m = 0; m < 11; ++m) {
    move(130 + 10 * m, 140);
  }
  // Moves 1, 6 and 11 were recorded, each marked by a small red circle.
  EXPECT_EQ(count(), "2");
  EXPECT_EQ(ws.strokePath.SPX[0], 130.0 - 250);
  EXPECT_EQ(ws.strokePath.SPX[1], 180.0 - 250);
  EXPECT_EQ(ws.strokePath.SPX[2], 230.0 - 250);
  EXPECT_EQ(at(232, 140), kRed);
  EXPECT_NE(at(205, 140), kRed); // no connecting line while recording
  right(300, 300);               // any button ends the curve without removing a point
  EXPECT_EQ(state.drawMode, 0);
  EXPECT_EQ(ws.strokePath.BL_END, 2);
  move(10, 10);
  EXPECT_EQ(ws.strokePath.BL_END, 2);
  ws.stroke.click(StrokeCtl::Command3);
  EXPECT_EQ(at(205, 140), kRed); // the trajectory display joins the points
}

TEST_F(StrokeWindow, CurveStopsAtTheLimitWithOneMessage) {
  open();
  ws.stroke.setText(StrokeCtl::Text2, "0");
  ws.stroke.click(StrokeCtl::Command4);
  left(50, 50);
  ws.strokePath.BL_END = 348;
  for (int m = 0; m < 20; ++m) {
    move(60 + m, 60);
  }
  EXPECT_EQ(ws.strokePath.BL_END, 350);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], " 制限を越えました。");
  EXPECT_EQ(state.drawMode, 0);
}

TEST_F(StrokeWindow, MiddleClickMarksAndStartsRecordingWhenArmed) {
  open();
  ws.stroke.setText(StrokeCtl::Text3, "10");
  ws.stroke.click(StrokeCtl::Command4);
  strokeCanvasMouseDown(ws, state, 4, 140, 330);
  EXPECT_EQ(at(150, 330), kRed);
  EXPECT_EQ(at(144, 330), kRed);
  EXPECT_EQ(state.drawMode, 2);
  EXPECT_EQ(ws.strokePath.BL_END, -1);
  // In polyline mode a middle click only marks; "Text3" reads as radius 0.
  strokeCanvasMouseDown(ws, state, 4, 140, 330);
  ws.stroke.setText(StrokeCtl::Text3, "Text3");
  strokeCanvasMouseDown(ws, state, 4, 60, 330);
  EXPECT_EQ(at(64, 330), kRed);
  EXPECT_EQ(at(60, 330), kRed);
  EXPECT_EQ(ws.strokePath.BL_END, -1);
  // Beyond 16 bits the radius saturates (32767: far off the canvas; -32768: no circle). Taken
  // modulo 65536 these would both read as radius 10.
  const struct {
    const char *text;
    int y;
  } beyond[] = {{"65546", 400}, {"-65526", 440}};
  for (const auto &c : beyond) {
    ws.stroke.setText(StrokeCtl::Text3, c.text);
    strokeCanvasMouseDown(ws, state, 4, 250, c.y);
    EXPECT_EQ(at(254, c.y), kRed) << c.text;
    EXPECT_NE(at(260, c.y), kRed) << c.text;
    EXPECT_NE(at(250, c.y - 10), kRed) << c.text;
  }
}

TEST_F(StrokeWindow, InitialiseEmptiesThePathAndKeepsTheMode) {
  open();
  left(263, 237);
  left(313, 287);
  ws.stroke.click(StrokeCtl::Command4);
  left(100, 100);
  left(100, 100);
  ws.stroke.click(StrokeCtl::Command4);
  ws.stroke.click(StrokeCtl::Command2);
  EXPECT_EQ(ws.strokePath.BL_END, -1);
  EXPECT_EQ(count(), "空");
  EXPECT_EQ(state.drawMode, 1);
  EXPECT_EQ(at(250, 100), kStrokeBlue); // grid line
  EXPECT_EQ(at(225, 110), kGreen);      // minor grid line
  EXPECT_EQ(at(288, 262), kWhite);
}

TEST_F(StrokeWindow, ToolCircleFollowsTheToolRadius) {
  ws.main.setText(Main::Text17, "0.25");
  open();
  EXPECT_EQ(at(375, 250), kStrokeToolColour);
  EXPECT_EQ(at(500, 250), kStrokeBlue);
  ws.main.setText(Main::Text17, "0.5");
  ws.stroke.click(StrokeCtl::Command1);
  EXPECT_EQ(at(375, 250), kGreen);      // back to the minor grid line
  EXPECT_EQ(at(500, 250), kStrokeBlue); // the tool circle lies under the mirror circle
}

TEST_F(StrokeWindow, FreeStrokeBoxTogglesTheHarmonicBoxesAndTheWindow) {
  ws.strokePath.BL_END = 1;
  ws.strokePath.SPX[1] = 50;
  ws.strokePath.STX[1] = 0.1;
  const StrokePath before = ws.strokePath;
  const Main boxes[] = {Main::Text6,  Main::Text8,  Main::Text9, Main::Text11,
                        Main::Text12, Main::Text13, Main::Text16};
  ws.canvas.fillRect(0, 201, 200, 465, kWhite);
  ws.main.click(Main::Check2);
  for (Main b : boxes) {
    EXPECT_FALSE(ws.main.visible(b));
  }
  EXPECT_TRUE(ws.main.visible(Main::Text17));
  EXPECT_TRUE(ws.main.visible(Main::Text10));
  EXPECT_TRUE(state.windowOpen);
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0], WindowId::Stroke);
  EXPECT_EQ(count(), "1");
  EXPECT_EQ(ws.canvas.at(150, 220), kBlack); // main track view redrawn
  EXPECT_EQ(at(275, 250), kRed);             // the path drawn in the window

  ws.canvas.fillRect(0, 201, 200, 465, kWhite);
  ws.main.click(Main::Check2);
  for (Main b : boxes) {
    EXPECT_TRUE(ws.main.visible(b));
  }
  EXPECT_FALSE(state.windowOpen);
  ASSERT_EQ(ui.closed.size(), 1u);
  EXPECT_EQ(ui.closed[0], WindowId::Stroke);
  EXPECT_EQ(ws.canvas.at(150, 220), kBlack);
  EXPECT_EQ(ws.strokePath.BL_END, before.BL_END);
  EXPECT_EQ(ws.strokePath.SPX, before.SPX);
  EXPECT_EQ(ws.strokePath.STX, before.STX);
}

TEST_F(StrokeWindow, DefineButtonOpensWithoutTickingTheBox) {
  open();
  EXPECT_FALSE(ws.main.checked(Main::Check2));
  EXPECT_TRUE(state.windowOpen);
  EXPECT_EQ(ui.shown.size(), 1u);
  open(); // already open: shown again, state kept
  state.drawMode = 1;
  open();
  EXPECT_EQ(state.drawMode, 1);
  EXPECT_EQ(ui.shown.size(), 3u);
}

TEST_F(StrokeWindow, LoadStartsAfreshAndTheFirstMoveRedraws) {
  open();
  ws.stroke.click(StrokeCtl::Command4);
  strokeWindowClosedByUser(ws, state);
  EXPECT_FALSE(state.windowOpen);
  ws.strokePath.BL_END = 0;
  ws.strokePath.SPX[0] = 0;
  ws.strokePath.SPY[0] = 0;
  open();
  EXPECT_EQ(state.drawMode, 0);
  EXPECT_EQ(state.firstMoveSeen, 0);
  EXPECT_EQ(state.sampleInterval, 3);
  ws.strokeCanvas.fillRect(0, 0, 505, 505, kBlack);
  move(10, 10);
  EXPECT_EQ(at(255, 250), kRed); // start marker of the stored path
  EXPECT_EQ(state.firstMoveSeen, 1);
  ws.strokeCanvas.fillRect(0, 0, 505, 505, kBlack);
  move(11, 10);
  EXPECT_EQ(at(255, 250), kBlack); // only the first move redraws
}

TEST_F(StrokeWindow, OddSampleIntervals) {
  open();
  ws.stroke.setText(StrokeCtl::Text2, "-3"); // every move records
  ws.stroke.click(StrokeCtl::Command4);
  left(1, 1);
  for (int m = 0; m < 4; ++m) {
    move(100 + m, 100);
  }
  EXPECT_EQ(ws.strokePath.BL_END, 3);
  ws.stroke.setText(StrokeCtl::Text2, "99999"); // beyond 16 bits: the largest interval
  ws.stroke.click(StrokeCtl::Command4);
  EXPECT_EQ(state.sampleInterval, 32767);
  left(1, 1);
  for (int m = 0; m < 4; ++m) {
    move(100 + m, 100);
  }
  EXPECT_EQ(ws.strokePath.BL_END, 0);
  ws.stroke.setText(StrokeCtl::Text2, ""); // empty: a point every second move
  ws.stroke.click(StrokeCtl::Command4);
  EXPECT_EQ(state.sampleInterval, 1);
}

TEST_F(StrokeWindow, CountLabelPattern) {
  ws.strokePath.BL_END = -1;
  updateStrokeCountLabel(ws);
  EXPECT_EQ(count(), "空");
  ws.strokePath.BL_END = 0;
  updateStrokeCountLabel(ws);
  EXPECT_EQ(count(), "0");
  ws.strokePath.BL_END = 123;
  updateStrokeCountLabel(ws);
  EXPECT_EQ(count(), "123");
}

} // namespace
} // namespace polishsim
