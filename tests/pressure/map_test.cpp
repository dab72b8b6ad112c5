// SPDX-License-Identifier: GPL-3.0-or-later

// Tests of the pressure map: its pixels, the graph along Y = 0, its texts, the abandoned map and
// the ways in (mouse and Command11).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/commands.h"
#include "common/main_controls.h"
#include "common/ui_services.h"
#include "common/workspace.h"
#include "pressure/balanced_pressure.h"
#include "pressure/pressure_map.h"

namespace polishsim {
namespace {

constexpr Rgb kOffTool{0, 60, 60};
constexpr Rgb kToolColour{200, 230, 5};
const std::string kNoTable = " 指定したツール半径の面圧データはありません。";

class PressureMapTest : public ::testing::Test {
protected:
  PressureMapTest() {
    connectCommands(ws, states, {CommandArea::Pressure});
    ws.canvas.setTextLog(&texts);
    ws.main.setChecked(Main::Check3, false);
  }

  void arrange(bool mot, const std::string &radius) {
    ws.main.setChecked(mot ? Main::Option1 : Main::Option2, true);
    ws.main.setText(Main::Text17, radius);
  }

  // Pixel of the map square showing the grid point (a, b) of the y-down grid.
  Rgb mapPixel(int a, int b) const { return ws.canvas.at(350 + a, 100 + b); }

  bool hasText(const std::string &text) const {
    for (const CanvasText &t : texts) {
      if (t.text == text) {
        return true;
      }
    }
    return false;
  }

  RecordingUi ui;
  Workspace ws{ui, "."};
  CommandStates states;
  std::vector<CanvasText> texts;
};

TEST_F(PressureMapTest, AConcentricToolIsAUniformDiscOfFullLevel) {
  arrange(true, "0.5");
  pressureMapMouseDown(ws, 1, 350, 100);
  ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();

  EXPECT_TRUE(ws.main.checked(Main::Check1));
  EXPECT_EQ(ws.toolr, 0.5);
  EXPECT_EQ(ws.grid.averagedRemoval.at(0, 0), 1.0);
  EXPECT_EQ(ws.grid.averagedRemoval.at(-100, -100), 0.0);
  for (int a = -100; a <= 100; ++a) {
    for (int b = -100; b <= 100; ++b) {
      const int r2 = a * a + b * b;
      // Away from the centre marks and the outlines drawn over the rim.
      if (r2 > 4 && r2 < 98 * 98) {
        ASSERT_EQ(mapPixel(a, b), kWhite) << a << ", " << b;
      } else if (r2 > 102 * 102) {
        ASSERT_EQ(mapPixel(a, b), kOffTool) << a << ", " << b;
      }
    }
  }
  EXPECT_EQ(ws.canvas.at(350, 0), kToolColour); // tool outline, radius 100, over the mirror's
  EXPECT_TRUE(hasText("  max = 1.0000"));
  EXPECT_TRUE(hasText("X = 0.000"));
  EXPECT_TRUE(hasText(" Y = 0.000"));
  EXPECT_FALSE(ws.main.visible(Main::ProgressBar1));
  EXPECT_EQ(ws.main.maximum(Main::ProgressBar1), 200);
  EXPECT_EQ(ws.main.value(Main::ProgressBar1), 200);
}

TEST_F(PressureMapTest, TheGraphAlongYZeroRunsFromTheLeftToTheRightEdgeOfTheFrame) {
  arrange(true, "0.5");
  pressureMapMouseDown(ws, 1, 350, 100);
  ASSERT_TRUE(ui.messages.empty());
  const Rgb frame{100, 100, 100};
  // Full pressure inside: 250 + 255 / 1.82 = 390.1, pixel row 390.
  for (int x : {252, 300, 349, 351, 448}) {
    EXPECT_EQ(ws.canvas.at(x, 390), kGreen) << x;
    EXPECT_EQ(ws.canvas.at(x, 250), frame) << x;
  }
  // The rim pixels read the green outline (red 0), so both ends start at y = 250.
  EXPECT_EQ(ws.canvas.at(250, 250), kGreen);
  EXPECT_EQ(ws.canvas.at(450, 250), kGreen);
  EXPECT_EQ(ws.canvas.at(300, 264), frame);
  EXPECT_EQ(ws.canvas.at(455, 300), kBlack);
}

TEST_F(PressureMapTest, AnOffCentreToolIsDrawnWithMirrorYUp) {
  arrange(false, "0.3");
  ws.main.setText(Main::Text14, "0");
  ws.main.setText(Main::Text15, "0.1");
  ws.main.click(Main::Command11);
  ASSERT_TRUE(ui.messages.empty());
  // The tool lies wholly on the mirror: pressure 1 under it, nothing elsewhere.
  EXPECT_EQ(ws.grid.averagedRemoval.at(0, -20), 1.0); // mirror point (0, 0.1)
  EXPECT_EQ(ws.grid.averagedRemoval.at(0, 60), 0.0);  // mirror point (0, -0.3)
  EXPECT_EQ(mapPixel(0, -30), kWhite);
  EXPECT_EQ(mapPixel(50, -20), kWhite);
  EXPECT_EQ(mapPixel(0, 60), kOffTool);
  EXPECT_EQ(mapPixel(0, -90), kOffTool);
  EXPECT_EQ(ws.canvas.at(350, 80 - 60), kToolColour);
  EXPECT_TRUE(hasText("X = 0.000"));
  EXPECT_TRUE(hasText(" Y = 0.100"));
}

TEST_F(PressureMapTest, TheMaxIsTheLargestPressureAnywhereUnderTheTool) {
  // TOT 0.3 reaching past the rim: pressure highest at the mirror's edge facing the tool.
  arrange(false, "0.3");
  ws.main.setText(Main::Text14, "0.25");
  ws.main.setText(Main::Text15, "-0.1");
  ws.main.click(Main::Command11);
  ASSERT_TRUE(ui.messages.empty());
  double max = 0;
  int maxA = 0;
  int maxB = 0;
  for (int a = -100; a <= 100; ++a) {
    for (int b = -100; b <= 100; ++b) {
      if (ws.grid.averagedRemoval.at(a, b) > max) {
        max = ws.grid.averagedRemoval.at(a, b);
        maxA = a;
        maxB = b;
      }
    }
  }
  EXPECT_GT(max, 1.0);
  EXPECT_GT(maxA, 0);
  EXPECT_GT(maxB, 0); // mirror y below the axis lies below the centre on the canvas
  EXPECT_TRUE(hasText("  max = " + formatPattern(max, "0.0000")));
  EXPECT_TRUE(hasText(" Y = -0.100"));
}

TEST_F(PressureMapTest, WithTheMeshTickedTheMeshIsDrawnOverTheMap) {
  arrange(true, "0.5");
  ws.main.setChecked(Main::Check3, true);
  pressureMapMouseDown(ws, 1, 350, 100);
  ASSERT_TRUE(ui.messages.empty());
  EXPECT_EQ(mapPixel(-80, -40), (Rgb{40, 100, 100}));
  EXPECT_EQ(mapPixel(-79, -39), kWhite);
}

TEST_F(PressureMapTest, AnOffsetBeyondTheTableAbandonsTheMapOnABlackSquare) {
  arrange(true, "0.5");
  ws.grid.averagedRemoval.fill(7.0);
  ws.canvas.fillRect(201, 0, 679, 465, Rgb{255, 0, 0});
  // Tool centre at (0.49, 0): offset 0.49 is row 98, beyond the 0.50 table's 97.
  ws.main.setText(Main::Text14, "0.49");
  ws.main.setText(Main::Text15, "0");
  ws.main.click(Main::Command11);

  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], " 面圧テーブル範囲外。 最大0.485");
  EXPECT_EQ(ws.outOfRange, 0);
  EXPECT_FALSE(ws.main.visible(Main::ProgressBar1));
  EXPECT_LT(ws.main.value(Main::ProgressBar1), 200);
  EXPECT_EQ(ws.canvas.at(300, 150), kBlack);
  EXPECT_EQ(ws.canvas.at(655, 249), kBlack);
  EXPECT_EQ(ws.canvas.at(656, 100), (Rgb{255, 0, 0}));
  EXPECT_EQ(ws.canvas.at(300, 300), (Rgb{255, 0, 0}));  // the graph region is left alone
  EXPECT_EQ(ws.canvas.at(250, 100), kGreen);            // mirror outline
  EXPECT_EQ(ws.canvas.at(448, 100 - 100), kToolColour); // tool outline, centre (448, 100)
  EXPECT_TRUE(texts.empty());
  // The grid holds the values computed up to the stop; the rest is as it was.
  int written = 0;
  for (double v : ws.grid.averagedRemoval.values) {
    if (v != 7.0) {
      EXPECT_EQ(v, 0.0);
      ++written;
    }
  }
  EXPECT_GT(written, 0);
  EXPECT_LT(written, 201 * 201);
  EXPECT_EQ(ws.grid.averagedRemoval.at(100, 100), 7.0);
}

TEST_F(PressureMapTest, AbandonedMapDrawsTheMeshWhenTicked) {
  arrange(true, "0.5");
  ws.main.setChecked(Main::Check3, true);
  pressureMapMouseDown(ws, 1, 449, 100);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ws.canvas.at(270, 10), (Rgb{40, 100, 100}));
  EXPECT_EQ(ws.canvas.at(271, 10), kBlack);
}

// With 釣合面圧 ticked a radius without a built-in table has its map, and the map is the
// balanced pressure: the largest pressure of an overhanging tool is that of its row at the edge.
TEST_F(PressureMapTest, BalancedModelMapsAnyRadius) {
  arrange(false, "0.33");
  ws.main.setChecked(Main::PressureModel, true);
  // The tool centre 0.27 out along x: 0.1 past the edge, row 20.
  showPressureMap(ws, 0.27, 0.0);
  ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
  const BalancedTable *balanced = balancedTable(0.33, false);
  ASSERT_NE(balanced, nullptr);
  double peak = 0.0;
  for (double v : ws.grid.averagedRemoval.values) {
    peak = std::max(peak, v);
  }
  // The mirror's edge point on the line of centres (x = 0 of the row's law) is a grid point.
  EXPECT_NEAR(peak, balanced->b[20], 1e-12);
}

TEST_F(PressureMapTest, NoTableForTheRadiusDrawsNothing) {
  arrange(false, "0.49");
  const auto revision = ws.canvas.revision();
  pressureMapMouseDown(ws, 1, 300, 50);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], kNoTable);
  EXPECT_EQ(ws.canvas.revision(), revision);
  EXPECT_TRUE(ws.main.checked(Main::Check1));
  EXPECT_FALSE(ws.main.visible(Main::ProgressBar1));
}

struct ClickCase {
  int button;
  int x;
  int y;
  bool opensMap;
};

TEST_F(PressureMapTest, OnlyALeftClickInsideTheMapSquareOpensTheMap) {
  // A radius without a table: an opened map shows exactly one message.
  arrange(false, "0.33");
  const ClickCase cases[] = {
      {1, 350, 100, true},  {1, 251, 1, true},    {1, 449, 199, true},  {1, 250, 100, false},
      {1, 450, 100, false}, {1, 350, 0, false},   {1, 350, 200, false}, {2, 350, 100, false},
      {4, 350, 100, false}, {1, 100, 100, false}, {1, 350, 300, false},
  };
  for (const ClickCase &c : cases) {
    ui.messages.clear();
    pressureMapMouseDown(ws, c.button, c.x, c.y);
    EXPECT_EQ(ui.messages.size(), c.opensMap ? 1u : 0u)
        << "button " << c.button << " at " << c.x << ", " << c.y;
  }
}

TEST_F(PressureMapTest, AClickGivesTheToolCentreInMirrorUnitsWithYUp) {
  arrange(false, "0.3");
  pressureMapMouseDown(ws, 1, 370, 130);
  ASSERT_TRUE(ui.messages.empty());
  EXPECT_TRUE(hasText("X = 0.100"));
  EXPECT_TRUE(hasText(" Y = -0.150"));
  EXPECT_EQ(ws.grid.averagedRemoval.at(20, 30), 1.0);
  EXPECT_EQ(ws.grid.averagedRemoval.at(20, -40), 0.0);
}

} // namespace
} // namespace polishsim
