// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "sim/result_views.h"
#include "sim_fixture.h"

namespace polishsim {
namespace {

using testing::SimFixture;

TEST(DrawMesh, ElevenVerticalLinesEveryTwentyPixels) {
  RasterCanvas c(300, 300, kBlack);
  const Rgb mesh{40, 100, 100};
  drawMesh(c, 10, 20, 20, 14, 140, 200, 11, 11, mesh);
  for (int m = 0; m <= 10; ++m) {
    EXPECT_EQ(c.at(10 + 20 * m, 20 + 7), mesh) << "vertical " << m;
    EXPECT_EQ(c.at(10 + 5, 20 + 14 * m), mesh) << "horizontal " << m;
  }
  EXPECT_EQ(c.at(10 + 10, 20 + 7), kBlack);
  EXPECT_EQ(c.at(10 + 220, 20 + 7), kBlack); // no twelfth line
  EXPECT_EQ(c.at(10, 20 + 141), kBlack);     // the lines end at the height
}

TEST(ResultPicture, EmptyArrayPaintsBlack) {
  RasterCanvas c(201, 201, Rgb{7, 7, 7});
  GridArray values;
  EXPECT_EQ(paintResultPicture(c, values, 100, 100), 1.0);
  for (int y = 0; y < 201; ++y) {
    for (int x = 0; x < 201; ++x) {
      ASSERT_EQ(c.at(x, y), kBlack) << x << "," << y;
    }
  }
}

TEST(ResultPicture, GreyLevelsRoundHalfToEven) {
  RasterCanvas c(680, 466, kBlack);
  GridArray values;
  values.at(0, 0) = 510;   // the most polished point: white
  values.at(10, -5) = 255; // 127.5 -> 128
  values.at(-3, 7) = 253;  // 126.5 -> 126
  values.at(99, 99) = 1;   // 0.5 -> 0
  values.at(98, 99) = 3;   // 1.5 -> 2
  EXPECT_EQ(paintResultPicture(c, values, 350, 100), 510.0);
  EXPECT_EQ(c.at(350, 100), kWhite);
  EXPECT_EQ(c.at(360, 95), (Rgb{128, 128, 128}));
  EXPECT_EQ(c.at(347, 107), (Rgb{126, 126, 126}));
  EXPECT_EQ(c.at(449, 199), kBlack);
  EXPECT_EQ(c.at(448, 199), (Rgb{2, 2, 2}));
}

// Hands every operation to a raster canvas, so the picture takes the pixel-by-pixel way.
class ForwardingCanvas final : public Canvas {
public:
  explicit ForwardingCanvas(RasterCanvas &target) : m_target(target) {}
  int width() const override { return m_target.width(); }
  int height() const override { return m_target.height(); }
  void line(double x1, double y1, double x2, double y2, Rgb colour) override {
    m_target.line(x1, y1, x2, y2, colour);
  }
  void fillRect(double x1, double y1, double x2, double y2, Rgb colour) override {
    m_target.fillRect(x1, y1, x2, y2, colour);
  }
  void circle(double cx, double cy, double radius, Rgb colour) override {
    m_target.circle(cx, cy, radius, colour);
  }
  void pixel(double x, double y, Rgb colour) override { m_target.pixel(x, y, colour); }
  Rgb pixelAt(double x, double y) const override { return m_target.pixelAt(x, y); }
  void text(double x, double y, std::string_view utf8, Rgb colour, double pointSize) override {
    m_target.text(x, y, utf8, colour, pointSize);
  }

private:
  RasterCanvas &m_target;
};

// The picture written straight into the buffer has the pixels of the one set pixel by pixel:
// every grey level with its ties, values that are not finite, negative ones, a peak met exactly.
TEST(ResultPicture, DirectPaintingGivesThePixelsOfPaintingPointByPoint) {
  GridArray values;
  for (int j = -kGridHalf; j <= kGridHalf; ++j) {
    for (int i = -kGridHalf; i <= kGridHalf; ++i) {
      // Multiples of 0.5 / 255 of the peak give every tie between grey levels.
      values.at(i, j) = ((i + kGridHalf) * 7 + (j + kGridHalf) * 13) % 600 * (1000.0 / 599.0);
    }
  }
  values.at(0, 0) = 1000.0;
  values.at(1, 0) = std::nan("");
  values.at(2, 0) = std::numeric_limits<double>::infinity();
  values.at(3, 0) = -std::numeric_limits<double>::infinity();
  values.at(4, 0) = -5.0;
  values.at(5, 0) = 1000.0 * 0.5 / 255.0;
  values.at(6, 0) = 1000.0 * 254.5 / 255.0;
  values.at(7, 0) = 1e-300;
  struct Place {
    int cx, cy;
  };
  for (const Place p : {Place{100, 100}, Place{350, 100}, Place{579, 365}, Place{50, 120}}) {
    RasterCanvas direct(680, 466, Rgb{3, 4, 5});
    RasterCanvas oneByOne(680, 466, Rgb{3, 4, 5});
    ForwardingCanvas forwarding(oneByOne);
    const std::uint64_t before = direct.revision();
    EXPECT_EQ(paintResultPicture(direct, values, p.cx, p.cy),
              paintResultPicture(forwarding, values, p.cx, p.cy));
    EXPECT_GT(direct.revision(), before);
    for (int y = 0; y < 466; ++y) {
      for (int x = 0; x < 680; ++x) {
        ASSERT_EQ(direct.at(x, y), oneByOne.at(x, y))
            << "pixel " << x << "," << y << " for the centre " << p.cx << "," << p.cy;
      }
    }
  }
}

class Views : public SimFixture {};

// Bounding box of the pixels of one colour inside a region.
struct Box {
  int x0 = 10000, y0 = 10000, x1 = -1, y1 = -1;
};
Box boxOf(const RasterCanvas &c, Rgb colour, int rx0, int ry0, int rx1, int ry1) {
  Box b;
  for (int y = ry0; y <= ry1; ++y) {
    for (int x = rx0; x <= rx1; ++x) {
      if (c.at(x, y) == colour) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
      }
    }
  }
  return b;
}

TEST_F(Views, DefaultHarmonicTrackIsTheEllipseInBothRegions) {
  drawStrokeTrack(ws);
  const Box top = boxOf(ws.canvas, kTrackColour, 0, 0, 200, 200);
  EXPECT_EQ(top.x0, 90);
  EXPECT_EQ(top.x1, 110);
  EXPECT_EQ(top.y0, 40);
  EXPECT_EQ(top.y1, 160);
  const Box bottom = boxOf(ws.canvas, kTrackColour, 0, 201, 200, 500);
  EXPECT_EQ(bottom.x0, 90);
  EXPECT_EQ(bottom.x1, 110);
  EXPECT_EQ(bottom.y0, 290);
  EXPECT_EQ(bottom.y1, 410);
  // Mirror rim and centre dot green, grey mesh of the view; no tool circle for radius 0.5.
  EXPECT_EQ(ws.canvas.at(0, 350), kGreen);
  EXPECT_EQ(ws.canvas.at(101, 350), kGreen);
  EXPECT_EQ(ws.canvas.at(20, 300), kViewMeshColour);
  EXPECT_EQ(boxOf(ws.canvas, kToolColour, 0, 201, 200, 465).x1, -1);
}

TEST_F(Views, ToolCircleForASmallerTool) {
  ws.main.setText(Main::Text17, "0.25");
  drawStrokeTrack(ws);
  EXPECT_EQ(ws.toolr, 0.25);
  const Box tool = boxOf(ws.canvas, kToolColour, 0, 201, 200, 465);
  EXPECT_EQ(tool.x0, 50);
  EXPECT_EQ(tool.x1, 150);
  EXPECT_EQ(tool.y0, 300);
  EXPECT_EQ(tool.y1, 400);
}

TEST_F(Views, ShiftsMoveTheTrackRightAndDown) {
  ws.main.setText(Main::Text8, "0.1");
  ws.main.setText(Main::Text16, "0.05");
  drawStrokeTrack(ws);
  const Box top = boxOf(ws.canvas, kTrackColour, 0, 0, 200, 200);
  EXPECT_EQ(top.x0, 110);
  EXPECT_EQ(top.x1, 130);
  EXPECT_EQ(top.y0, 50);
  EXPECT_EQ(top.y1, 170);
}

TEST_F(Views, DrawnStrokeTrackUsesStoreCoordinatesWithYUp) {
  ws.main.setChecked(Main::Check2, true); // no handler registered here
  ws.strokePath.STX[0] = 0.0;
  ws.strokePath.STY[0] = 0.0;
  ws.strokePath.STX[1] = 0.2;
  ws.strokePath.STY[1] = 0.1;
  ws.strokePath.BL_END = 1;
  drawStrokeTrack(ws);
  const Box top = boxOf(ws.canvas, kTrackColour, 0, 0, 200, 200);
  EXPECT_EQ(top.x0, 100);
  EXPECT_EQ(top.x1, 140);
  EXPECT_EQ(top.y0, 80); // y upward in the store: 100 - 0.1 / 0.005
  EXPECT_EQ(top.y1, 100);
  const Box bottom = boxOf(ws.canvas, kTrackColour, 0, 201, 200, 465);
  EXPECT_EQ(bottom.y0, 330);
  EXPECT_EQ(bottom.y1, 350);
  // An empty store draws no track at all.
  ws.strokePath.BL_END = -1;
  drawStrokeTrack(ws);
  EXPECT_EQ(boxOf(ws.canvas, kTrackColour, 0, 201, 200, 465).x1, -1);
}

TEST_F(Views, EraseBlackensTheWholeCanvas) {
  ws.canvas.fillRect(0, 0, 679, 465, kWhite);
  eraseCanvas(ws);
  EXPECT_EQ(ws.canvas.at(0, 0), kBlack);
  EXPECT_EQ(ws.canvas.at(679, 465), kBlack);
  EXPECT_EQ(ws.canvas.at(340, 200), kBlack);
}

TEST_F(Views, RemovalPictureWithMeshAndRim) {
  ws.grid.removal.at(1, 1) = 2.0;
  ws.grid.removal.at(-9, 11) = 1.0;
  ws.canvas.fillRect(0, 0, 200, 200, kWhite);
  paintRemovalPicture(ws);
  EXPECT_EQ(ws.canvas.at(101, 101), kWhite);
  EXPECT_EQ(ws.canvas.at(91, 111), (Rgb{128, 128, 128}));
  EXPECT_EQ(ws.canvas.at(60, 20), kResultMeshColour);
  EXPECT_EQ(ws.canvas.at(200, 100), kGreen);
  EXPECT_EQ(ws.canvas.at(15, 15), kBlack);
  ws.main.setChecked(Main::Check3, false);
  paintRemovalPicture(ws);
  EXPECT_EQ(ws.canvas.at(60, 20), kBlack);
}

TEST_F(Views, ProfileOfAnAllPeakRowLiesAtAbout390) {
  for (int i = -100; i <= 100; ++i) {
    ws.grid.averagedRemoval.at(i, 0) = 4.0;
  }
  ws.main.setChecked(Main::Check3, false);
  EXPECT_EQ(paintAverageViews(ws), 4.0);
  // 250 + 255 / 1.82 = 390.1
  for (int x = 251; x <= 449; ++x) {
    ASSERT_EQ(ws.canvas.at(x, 390), kGreen) << x;
    if ((x - 250) % 20 != 0) { // between the frame's vertical lines
      ASSERT_EQ(ws.canvas.at(x, 389), kBlack) << x;
    }
  }
  EXPECT_EQ(ws.canvas.at(350, 100), kWhite);
  EXPECT_EQ(ws.canvas.at(350, 101), kBlack);
}

TEST_F(Views, ProfileIsReadFromThePaintedGreyLevels) {
  // Row 0 rises linearly from 0 at i = -100 to the peak at i = 100.
  for (int i = -100; i <= 100; ++i) {
    ws.grid.averagedRemoval.at(i, 0) = i + 100;
  }
  ws.main.setChecked(Main::Check3, false);
  paintAverageViews(ws);
  // Point i = 1: value 101 of 200, grey 128.8 -> 129, y = 250 + 129 / 1.82 = 320.9 -> 321.
  EXPECT_EQ(ws.canvas.at(351, 100), (Rgb{129, 129, 129}));
  EXPECT_EQ(ws.canvas.at(351, 321), kGreen);
  EXPECT_EQ(ws.canvas.at(351, 322), kBlack);
  // The left end stays on the frame's top line (grey 0), the right end reaches 390.
  EXPECT_EQ(ws.canvas.at(250, 250), kGreen);
  EXPECT_EQ(ws.canvas.at(450, 390), kGreen);
  // Frame of the profile graph and the mesh over the averaged picture.
  ws.main.setChecked(Main::Check3, true);
  paintAverageViews(ws);
  EXPECT_EQ(ws.canvas.at(270, 300), kViewMeshColour);
  EXPECT_EQ(ws.canvas.at(270, 50), kResultMeshColour);
  EXPECT_EQ(ws.canvas.at(250, 100), kGreen);
}

} // namespace
} // namespace polishsim
