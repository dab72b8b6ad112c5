#include "sim/result_views.h"

#include <algorithm>
#include <cmath>

#include "common/canvas_layout.h"
#include "common/constants.h"
#include "common/main_controls.h"
#include "common/numbers.h"
#include "sim/stroke_motion.h"

namespace polishsim {
namespace {

// Largest value of an array, starting from 0; 1 when nothing is above 0. Values that are not
// finite are passed over, so one bad value cannot blank the whole picture.
double peakOf(const GridArray &values) {
  double peak = 0.0;
  for (double v : values.values) {
    if (v > peak && std::isfinite(v)) {
      peak = v;
    }
  }
  return peak == 0.0 ? 1.0 : peak;
}

// Grey level of a value for a peak: v 255 / peak rounded half to even, kept within 0..255.
std::uint8_t greyLevel(double value, double peak) {
  const double g = roundHalfEven(value * 255.0 / peak);
  if (!(g > 0.0)) {
    return 0; // also NaN
  }
  return g >= 255.0 ? std::uint8_t{255} : static_cast<std::uint8_t>(g);
}

} // namespace

void eraseCanvas(Workspace &ws) {
  ws.canvas.fillRect(0, 0, ws.canvas.width(), ws.canvas.height(), kBlack);
}

void drawStrokeTrack(Workspace &ws) {
  const HarmonicStroke stroke = readHarmonicStroke(ws.main);
  ws.toolr = ws.main.number(Main::Text17);
  Canvas &c = ws.canvas;
  using namespace layout;
  constexpr CanvasPoint top = kRemovalCentre;
  constexpr CanvasPoint view = kTrackCentre;

  fillRect(c, kTrackArea, kBlack);
  drawMesh(c, kTrackMesh, kViewMeshColour);
  c.circle(view.x, view.y, kPictureRim, kGreen);
  c.circle(view.x, view.y, 1, kGreen);
  if (ws.toolr != kMirrorRadius) {
    c.circle(view.x, view.y, ws.toolr * (2 * kPictureRim), kToolColour);
  }

  if (!ws.main.checked(Main::Check2)) {
    // The harmonic track, once round and 30 degrees further.
    double a = 0.0;
    double b = 0.0;
    for (int t = 0; t <= 390; ++t) {
      const StrokePoint p = strokePosition(stroke, t);
      const double px = p.x / kGridPitch;
      const double py = p.y / kGridPitch;
      if (t > 0) {
        c.line(a + top.x, b + top.y, px + top.x, py + top.y, kTrackColour);
        c.line(a + view.x, b + view.y, px + view.x, py + view.y, kTrackColour);
      }
      a = roundHalfEven(px);
      b = roundHalfEven(py);
    }
  } else {
    const StrokePath &path = ws.strokePath;
    const int last = std::min<int>(path.BL_END, kStrokeLastIndex);
    for (int k = 1; k <= last; ++k) {
      const auto p = static_cast<std::size_t>(k - 1);
      const auto q = static_cast<std::size_t>(k);
      const double x1 = path.STX[p] / kGridPitch + top.x;
      const double x2 = path.STX[q] / kGridPitch + top.x;
      c.line(x1, top.y - path.STY[p] / kGridPitch, x2, top.y - path.STY[q] / kGridPitch,
             kTrackColour);
      c.line(x1, view.y - path.STY[p] / kGridPitch, x2, view.y - path.STY[q] / kGridPitch,
             kTrackColour);
    }
  }
}

double paintResultPicture(Canvas &canvas, const GridArray &values, int cx, int cy) {
  const double peak = peakOf(values);
  for (int i = -kGridHalf; i <= kGridHalf; ++i) {
    for (int j = -kGridHalf; j <= kGridHalf; ++j) {
      const std::uint8_t g = greyLevel(values.at(i, j), peak);
      canvas.pixel(cx + i, cy + j, Rgb{g, g, g});
    }
  }
  return peak;
}

void paintRemovalPicture(Workspace &ws) {
  Canvas &c = ws.canvas;
  using namespace layout;
  fillRect(c, kRemovalArea, kBlack);
  paintResultPicture(c, ws.grid.removal, kRemovalCentre.x, kRemovalCentre.y);
  if (ws.main.checked(Main::Check3)) {
    drawMesh(c, kRemovalMesh, kResultMeshColour);
  }
  c.circle(kRemovalCentre.x, kRemovalCentre.y, kPictureRim, kGreen);
}

double paintAverageViews(Workspace &ws) {
  Canvas &c = ws.canvas;
  using namespace layout;
  constexpr CanvasPoint centre = kAverageCentre;
  fillRect(c, kAverageArea, kBlack);
  const double peak = paintResultPicture(c, ws.grid.averagedRemoval, centre.x, centre.y);
  fillRect(c, kProfileArea, kBlack);
  drawMesh(c, kProfileMesh, kViewMeshColour);
  // The profile along the X diameter, from the grey levels just painted: more removal lower.
  double previous = c.pixelAt(centre.x - kGridHalf, centre.y).r;
  for (int i = -kGridHalf + 1; i <= kGridHalf; ++i) {
    const double g = c.pixelAt(centre.x + i, centre.y).r;
    drawProfileSegment(c, i, previous, g, kGreen);
    previous = g;
  }
  if (ws.main.checked(Main::Check3)) {
    drawMesh(c, kAverageMesh, kResultMeshColour);
  }
  c.circle(centre.x, centre.y, kPictureRim, kGreen);
  return peak;
}

} // namespace polishsim
