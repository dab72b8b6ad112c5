// SPDX-License-Identifier: GPL-3.0-or-later

#include "pressure/pressure_map.h"

#include <algorithm>
#include <string>

#include "common/constants.h"
#include "common/layout_drawing.h"
#include "common/numbers.h"
#include "pressure/pressure_at_point.h"
#include "pressure/pressure_lookup.h"
#include "pressure/pressure_selection.h"

namespace polishsim {
namespace {

// Centre pixel of the map square; 200 pixels per mirror unit, mirror y up.
constexpr int kMapCentreX = layout::kAverageCentre.x;
constexpr int kMapCentreY = layout::kAverageCentre.y;
constexpr double kPixelsPerUnit = layout::kMapPixelsPerUnit;

void clearMapSquare(Canvas &c) { fillRect(c, layout::kMapArea, kBlack); }

// Mesh over the map square: 10 x 10 cells of 20 pixels (that of the averaged picture).
void drawMapMesh(Canvas &c) { drawMesh(c, layout::kAverageMesh, kResultMeshColour); }

void drawMirrorOutline(Canvas &c) {
  c.circle(kMapCentreX, kMapCentreY, layout::kPictureRim, kGreen);
}

// Takes the centre as the user gave it, not the negated one used for the pressures. At 200 pixels
// per unit, X = 0.1, Y = 0.2 lies 20 pixels right of and 40 above the map centre.
void drawToolOutline(Canvas &c, double X, double Y, double toolr) {
  const double cx = kMapCentreX + kPixelsPerUnit * X;
  const double cy = kMapCentreY - kPixelsPerUnit * Y;
  c.circle(cx, cy, kPixelsPerUnit * toolr, kToolColour);
  c.circle(cx, cy, 1, kToolColour);
}

// The pressure along mirror Y = 0, read back from the map's grey levels, in the graph region.
void drawCentreLineGraph(Canvas &c) {
  fillRect(c, layout::kProfileArea, kBlack);
  drawMesh(c, layout::kProfileMesh, kViewMeshColour);
  int previous = 0;
  for (int i = -kGridHalf; i <= kGridHalf; ++i) {
    // Red stands for the grey level because grey pixels have three equal channels. The graph must
    // therefore be drawn after the map pixels and before the mesh, whose lines would be read as
    // pressures.
    const int level = c.pixelAt(kMapCentreX + i, kMapCentreY).r;
    // The first sample has no predecessor, so it only sets the start of the first segment.
    if (i > -kGridHalf) {
      drawProfileSegment(c, i, previous, level, kGreen);
    }
    previous = level;
  }
}

// Leaves a blank map with the outlines in place of a half-computed one, then clears the flag and
// hides the progress display, as the caller returns straight after.
void abandonMap(Workspace &ws, double X, double Y) {
  Canvas &c = ws.canvas;
  clearMapSquare(c);
  if (ws.main.checked(Main::Check3)) {
    drawMapMesh(c);
  }
  drawMirrorOutline(c);
  drawToolOutline(c, X, Y, ws.toolr);
  // Dividing by 200 is the row pitch of 0.005: a lastIndex of 90 is shown as 0.450.
  ws.ui.message(" 面圧テーブル範囲外。 最大" +
                formatPattern(ws.pressure.lastIndex / 200.0, "0.000"));
  ws.outOfRange = 0;
  ws.progressHide();
}

} // namespace

// Computes all pressures first and paints only afterwards, because the grey scale needs the
// maximum of the whole map. Both early returns hide the progress display that was started here.
void showPressureMap(Workspace &ws, double X, double Y) {
  ws.main.setChecked(Main::Check1, true);
  ws.progressStart(200);

  // Stored before the table is selected, because the selection receives nothing but ws.
  ws.toolr = ws.main.number(Main::Text17);
  if (selectPressureTable(ws) == 0) {
    ws.ui.message(" 指定したツール半径の面圧データはありません。");
    ws.progressHide();
    return;
  }

  const bool mot = ws.main.checked(Main::Option1);
  // With Option1 checked the pressures are computed for the tool centre mirrored through the
  // origin; the outline and the X and Y texts keep the given position.
  const double px = mot ? -X : X;
  const double py = mot ? -Y : Y;
  const PressureRoutine routine = pressureRoutineFor(mot, ws.toolr);
  const PressureInputs in{ws.pressure, ws.toolr, ws.outOfRange};
  // Only a lookup of this map may stop it: a gate-rejected first point must not read a flag
  // left over from elsewhere.
  ws.outOfRange = 0;

  // The map has no storage of its own: it overwrites averagedRemoval, which exportProfileData also
  // writes out. An abandoned map leaves the points computed so far in it.
  GridArray &map = ws.grid.averagedRemoval;
  for (int i = -kGridHalf; i <= kGridHalf; ++i) {
    ws.progressValue(i + 100);
    for (int j = -kGridHalf; j <= kGridHalf; ++j) {
      // i runs down the picture while mirror y points up, hence the minus: j = 40, i = -40 is the
      // point x = 0.2, y = 0.2.
      map.at(j, i) = routine(in, px, py, j * kGridPitch, -i * kGridPitch);
      if (ws.outOfRange == 1) {
        abandonMap(ws, X, Y);
        return;
      }
    }
  }

  double max = 0.0;
  for (double v : map.values) {
    max = std::max(max, v);
  }
  // With no positive pressure the divisor below would be 0; with 1 every level becomes 0.
  if (max == 0) {
    max = 1.0;
  }

  Canvas &c = ws.canvas;
  clearMapSquare(c);
  for (int a = -kGridHalf; a <= kGridHalf; ++a) {
    for (int b = -kGridHalf; b <= kGridHalf; ++b) {
      // The peak maps to 255. A pressure under 1/510 of the peak rounds to 0 and gets the off-tool
      // colour, although it is not zero.
      const std::int16_t level = toInt16(map.at(a, b) * 255 / max);
      if (level > 0) {
        const auto g = static_cast<std::uint8_t>(std::min<int>(level, 255));
        c.pixel(kMapCentreX + a, kMapCentreY + b, Rgb{g, g, g});
      } else {
        c.pixel(kMapCentreX + a, kMapCentreY + b, kOffToolColour);
      }
    }
  }
  drawMirrorOutline(c);
  drawCentreLineGraph(c);
  if (ws.main.checked(Main::Check3)) {
    drawMapMesh(c);
  }
  // Repeated because the mesh may have been drawn over the first outline.
  drawMirrorOutline(c);
  c.circle(kMapCentreX, kMapCentreY, 1, kGreen);
  using namespace layout;
  c.text(kMapPeakText.x, kMapPeakText.y, "  max = " + formatPattern(max, "0.0000"), kGreen,
         kCanvasTextSize);
  drawToolOutline(c, X, Y, ws.toolr);
  c.text(kMapXText.x, kMapXText.y, "X = " + formatPattern(X, "0.000"), kGreen, kCanvasTextSize);
  c.text(kMapYText.x, kMapYText.y, " Y = " + formatPattern(Y, "0.000"), kGreen, kCanvasTextSize);
  ws.progressHide();
}

void pressureCheckButton(Workspace &ws) {
  showPressureMap(ws, ws.main.number(Main::Text14), ws.main.number(Main::Text15));
}

void pressureMapMouseDown(Workspace &ws, int button, int x, int y) {
  constexpr CanvasRect square = layout::kMapClickSquare;
  // The bounds are strict, so a click exactly on an edge of the square is ignored.
  if (button != 1 || !(x > square.x1 && x < square.x2 && y > square.y1 && y < square.y2)) {
    return;
  }
  // Inverse of the mapping in drawToolOutline: a click 50 pixels above the centre gives Y = 0.25.
  const double X = (x - kMapCentreX) / kPixelsPerUnit;
  const double Y = -(y - kMapCentreY) / kPixelsPerUnit;
  showPressureMap(ws, X, Y);
}

} // namespace polishsim
