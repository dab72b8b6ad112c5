// SPDX-License-Identifier: GPL-3.0-or-later

#include "pressure/pressure_map.h"

#include <algorithm>
#include <string>

#include "common/constants.h"
#include "common/numbers.h"
#include "pressure/pressure_at_point.h"
#include "pressure/pressure_lookup.h"

namespace polishsim {
namespace {

using PressureRoutine = double (*)(const PressureInputs &, double, double, double, double);

constexpr Rgb kToolColour{200, 230, 5};
constexpr Rgb kMapMeshColour{40, 100, 100};
constexpr Rgb kGraphMeshColour{100, 100, 100};
constexpr Rgb kOffToolColour{0, 60, 60};
constexpr double kTextSize = 9.0;

// Centre pixel of the map square; 200 pixels per mirror unit, mirror y up.
constexpr int kMapCentreX = 350;
constexpr int kMapCentreY = 100;
constexpr double kPixelsPerUnit = 200.0;

PressureRoutine chooseRoutine(bool mot, double toolr) {
  if (mot) {
    return toolr == 0.5 ? pressureMotSameSize : pressureMotSmallTool;
  }
  return toolr == 0.5 ? pressureTotSameSize : pressureTotSmallTool;
}

void clearMapSquare(Canvas &c) { c.fillRect(201, 0, 655, 249, kBlack); }

// Mesh over the map square: 10 x 10 cells of 20 pixels.
void drawMapMesh(Canvas &c) {
  for (int m = 0; m < 11; ++m) {
    c.line(250 + 20 * m, 0, 250 + 20 * m, 200, kMapMeshColour);
  }
  for (int m = 0; m < 11; ++m) {
    c.line(250, 20 * m, 450, 20 * m, kMapMeshColour);
  }
}

void drawMirrorOutline(Canvas &c) { c.circle(kMapCentreX, kMapCentreY, 100, kGreen); }

void drawToolOutline(Canvas &c, double X, double Y, double toolr) {
  const double cx = kMapCentreX + kPixelsPerUnit * X;
  const double cy = kMapCentreY - kPixelsPerUnit * Y;
  c.circle(cx, cy, kPixelsPerUnit * toolr, kToolColour);
  c.circle(cx, cy, 1, kToolColour);
}

// The pressure along mirror Y = 0, read back from the map's grey levels, in the graph region.
void drawCentreLineGraph(Canvas &c) {
  c.fillRect(201, 250, 469, 450, kBlack);
  for (int m = 0; m < 11; ++m) {
    c.line(250 + 20 * m, 250, 250 + 20 * m, 390, kGraphMeshColour);
  }
  for (int m = 0; m < 11; ++m) {
    c.line(250, 250 + 14 * m, 450, 250 + 14 * m, kGraphMeshColour);
  }
  int previous = 0;
  for (int i = -100; i <= 100; ++i) {
    const int level = c.pixelAt(kMapCentreX + i, kMapCentreY).r;
    if (i > -100) {
      c.line(349 + i, 250 + previous / 1.82, 350 + i, 250 + level / 1.82, kGreen);
    }
    previous = level;
  }
}

void abandonMap(Workspace &ws, double X, double Y) {
  Canvas &c = ws.canvas;
  clearMapSquare(c);
  if (ws.main.checked(Main::Check3)) {
    drawMapMesh(c);
  }
  drawMirrorOutline(c);
  drawToolOutline(c, X, Y, ws.toolr);
  ws.ui.message(" 面圧テーブル範囲外。 最大" +
                formatPattern(ws.pressure.lastIndex / 200.0, "0.000"));
  ws.outOfRange = 0;
  ws.progressHide();
}

} // namespace

void showPressureMap(Workspace &ws, double X, double Y) {
  ws.main.setChecked(Main::Check1, true);
  ws.progressStart(200);

  ws.toolr = ws.main.number(Main::Text17);
  if (selectPressureTable(ws) == 0) {
    ws.ui.message(" 指定したツール半径の面圧データはありません。");
    ws.progressHide();
    return;
  }

  const bool mot = ws.main.checked(Main::Option1);
  const double px = mot ? -X : X;
  const double py = mot ? -Y : Y;
  const PressureRoutine routine = chooseRoutine(mot, ws.toolr);
  const PressureInputs in{ws.pressure, ws.toolr, ws.outOfRange};
  // Only a lookup of this map may stop it: a gate-rejected first point must not read a flag
  // left over from elsewhere.
  ws.outOfRange = 0;

  GridArray &map = ws.grid.averagedRemoval;
  for (int i = -kGridHalf; i <= kGridHalf; ++i) {
    ws.progressValue(i + 100);
    for (int j = -kGridHalf; j <= kGridHalf; ++j) {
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
  if (max == 0) {
    max = 1.0;
  }

  Canvas &c = ws.canvas;
  clearMapSquare(c);
  for (int a = -kGridHalf; a <= kGridHalf; ++a) {
    for (int b = -kGridHalf; b <= kGridHalf; ++b) {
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
  drawMirrorOutline(c);
  c.circle(kMapCentreX, kMapCentreY, 1, kGreen);
  c.text(350, 410, "  max = " + formatPattern(max, "0.0000"), kGreen, kTextSize);
  drawToolOutline(c, X, Y, ws.toolr);
  c.text(250, 210, "X = " + formatPattern(X, "0.000"), kGreen, kTextSize);
  c.text(320, 210, " Y = " + formatPattern(Y, "0.000"), kGreen, kTextSize);
  ws.progressHide();
}

void pressureMapMouseDown(Workspace &ws, int button, int x, int y) {
  if (button != 1 || !(x > 250 && x < 450 && y > 0 && y < 200)) {
    return;
  }
  const double X = (x - 350) / 200.0;
  const double Y = -(y - 100) / 200.0;
  showPressureMap(ws, X, Y);
}

} // namespace polishsim
