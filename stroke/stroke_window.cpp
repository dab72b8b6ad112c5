// SPDX-License-Identifier: GPL-3.0-or-later

#include "stroke/stroke_window.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "common/main_controls.h"
#include "common/numbers.h"
#include "common/stroke_controls.h"
#include "sim/result_views.h"
#include "stroke/stroke_store.h"

namespace polishsim {
namespace {

using layout::kStrokeCentre;

// Draws the stroke path and turns mouse input into its points. The path is stored relative to the
// canvas centre, so drawing adds the centre back and appending takes it away. Left clicks add
// single points while drawMode is 0; after strokeCurveStart one click starts recording, mouse
// moves then add thinned points, and another click ends it. Opening the window loads fresh state
// if needed, shows it and redraws the path, which outlives the window.
double canvasX(const Workspace &ws, int i) {
  return kStrokeCentre + TGETX(ws, static_cast<std::int16_t>(i));
}
double canvasY(const Workspace &ws, int i) {
  return kStrokeCentre + TGETY(ws, static_cast<std::int16_t>(i));
}

// Point 0 stays in the store after BL_END falls to -1, so the marker can still be found to paint
// it over.
void startMarker(Workspace &ws, Rgb colour) {
  ws.strokeCanvas.circle(canvasX(ws, 0), canvasY(ws, 0), layout::kStrokeStartMarkerRadius, colour);
}

// Appends the canvas pixel (x, y) as the next point; false (with the message) when full.
bool appendPoint(Workspace &ws, int x, int y) {
  // Tested before the index moves: index 350 is the last one usable, so a path holds at most 351
  // points.
  if (BL_END(ws) >= kStrokeLastIndex) {
    ws.ui.message(kStrokeLimitMessage);
    return false;
  }
  // The index must advance first, because TPUTX and TPUTY write at BL_END. An empty path goes from
  // -1 to 0.
  setBL_END(ws, static_cast<std::int16_t>(std::max<int>(BL_END(ws), -1) + 1));
  TPUTX(ws, x - kStrokeCentre);
  TPUTY(ws, y - kStrokeCentre);
  return true;
}

// The integer of a box of the stroke window, saturated to 16 bits.
std::int16_t boxInteger(const Workspace &ws, StrokeCtl id) { return readInt16(ws.stroke.text(id)); }

// The boxes of the harmonic stroke, hidden while the drawn stroke is in use.
constexpr std::array<Main, 7> kHarmonicBoxes{Main::Text6,  Main::Text8,  Main::Text9, Main::Text11,
                                             Main::Text12, Main::Text13, Main::Text16};

} // namespace

void updateStrokeCountLabel(Workspace &ws) {
  const std::int16_t last = BL_END(ws);
  // This is the last index, so a path of one point shows 0.
  ws.stroke.setText(StrokeCtl::Label2, last < 0 ? std::string("空") : formatPattern(last, "0"));
}

void strokeBackgroundRedraw(Workspace &ws) {
  RasterCanvas &c = ws.strokeCanvas;
  // The fill also wipes the drawn path; a caller that wants it visible must draw it again.
  c.fillRect(0, 0, c.width(), c.height(), kWhite);
  constexpr int step = layout::kStrokeGridStep;
  constexpr int half = layout::kStrokeGridStep / 2;
  constexpr int extent = layout::kStrokeGridExtent;
  // Blue lines lie on multiples of the step, green ones half a step further.
  for (int i = 0; i <= layout::kStrokeGridLines; ++i) {
    c.line(step * i, 0, step * i, extent, kStrokeBlue);
    c.line(step * i + half, 0, step * i + half, extent, kGreen);
    c.line(0, step * i, extent, step * i, kStrokeBlue);
    c.line(0, step * i + half, extent, step * i + half, kGreen);
  }
  // Text17 is read at each redraw, so a changed tool radius appears only with the next one.
  c.circle(kStrokeCentre, kStrokeCentre,
           ws.main.number(Main::Text17) * layout::kStrokePixelsPerUnit, kStrokeToolColour);
  c.circle(kStrokeCentre, kStrokeCentre, layout::kStrokeMirrorRadius, kStrokeBlue);
  updateStrokeCountLabel(ws);
}

void strokeTrajectoryDisplay(Workspace &ws) {
  strokeBackgroundRedraw(ws);
  const int last = std::min<int>(BL_END(ws), kStrokeLastIndex);
  // A single point has no segment, so the loop below would leave it unmarked. With an empty path,
  // last is -1 and neither part draws.
  if (last == 0) {
    startMarker(ws, kStrokeRed);
  }
  for (int k = 1; k <= last; ++k) {
    startMarker(ws, kStrokeRed);
    ws.strokeCanvas.line(canvasX(ws, k - 1), canvasY(ws, k - 1), canvasX(ws, k), canvasY(ws, k),
                         kStrokeRed);
  }
}

void strokeCurveStart(Workspace &ws, StrokeState &state) {
  // The path is emptied before the display call, which then shows only the background.
  setBL_END(ws, -1);
  state.drawMode = 1;
  strokeTrajectoryDisplay(ws);
  // One more than the box's integer, kept within 16 bits.
  state.sampleInterval = static_cast<std::int16_t>(std::min<int>(
      boxInteger(ws, StrokeCtl::Text2) + 1, std::numeric_limits<std::int16_t>::max()));
}

void strokeInitialise(Workspace &ws) {
  // Only the index is reset; drawMode and the stored coordinates stay as they are.
  setBL_END(ws, -1);
  strokeBackgroundRedraw(ws);
}

void strokeWindowLoad(Workspace &ws, StrokeState &state) {
  updateStrokeCountLabel(ws);
  // Makes the first mouse move after loading redraw the whole path once.
  state.firstMoveSeen = 0;
  state.drawMode = 0;
  state.moveCounter = 0;
  state.sampleInterval = boxInteger(ws, StrokeCtl::Text2);
}

void strokeCanvasMouseDown(Workspace &ws, StrokeState &state, int button, int x, int y) {
  RasterCanvas &c = ws.strokeCanvas;
  // A middle click draws its circles and then falls through, so it also starts or ends a curve
  // recording.
  if (button == 4) {
    // Marker circles; a negative radius draws no circle.
    const std::int16_t radius = boxInteger(ws, StrokeCtl::Text3);
    if (radius >= 0) {
      c.circle(x, y, radius, kStrokeRed);
    }
    c.circle(x, y, layout::kStrokeMarkerRadius, kStrokeRed);
  }
  // Any button ends the recording, and this click adds no point.
  if (state.drawMode == 2) {
    state.drawMode = 0;
    return;
  }
  if (state.drawMode == 1) {
    state.drawMode = 2;
    return;
  }
  if (button == 1) {
    if (appendPoint(ws, x, y)) {
      const int last = BL_END(ws);
      if (last == 0) {
        startMarker(ws, kStrokeRed);
      } else {
        c.line(canvasX(ws, last - 1), canvasY(ws, last - 1), x, y, kStrokeRed);
      }
    }
  } else if (button == 2) {
    // Removes the last point: its segment is painted over in white, and the grid beneath returns
    // with the next full redraw.
    const int last = BL_END(ws);
    if (last > 0) {
      c.line(canvasX(ws, last - 1), canvasY(ws, last - 1), canvasX(ws, last), canvasY(ws, last),
             kWhite);
    }
    if (last >= 0) {
      // Lowering the index is enough to drop the point; its coordinates remain until overwritten.
      setBL_END(ws, static_cast<std::int16_t>(last - 1));
    }
    // With no point left the start marker must go too; it is found from the old coordinates of
    // point 0.
    if (BL_END(ws) == -1) {
      startMarker(ws, kWhite);
    }
  }
  updateStrokeCountLabel(ws);
}

void strokeCanvasMouseMove(Workspace &ws, StrokeState &state, int x, int y) {
  if (state.firstMoveSeen == 0) {
    strokeTrajectoryDisplay(ws);
    state.firstMoveSeen = 1;
  }
  if (state.drawMode == 2) {
    // A point is taken only when the counter is 0. With sampleInterval 5 the counter runs 0 to 5,
    // so every sixth move is recorded.
    if (state.moveCounter == 0) {
      if (!appendPoint(ws, x, y)) {
        // Ending the recording here keeps the limit message from returning with further moves.
        state.drawMode = 0;
        return;
      }
      ws.strokeCanvas.circle(x, y, layout::kStrokeCurveDotRadius, kStrokeRed);
    }
    // The counter wraps after passing the interval; computed wide so it cannot overflow.
    const int next = state.moveCounter + 1;
    // The cast cannot lose anything, since next is at most sampleInterval in that branch.
    state.moveCounter =
        next > state.sampleInterval ? std::int16_t{0} : static_cast<std::int16_t>(next);
  }
  updateStrokeCountLabel(ws);
}

void freeStrokeChanged(Workspace &ws, StrokeState &state) {
  const bool on = ws.main.checked(Main::Check2);
  // Hiding leaves the box contents alone; only their visibility follows Check2.
  for (Main box : kHarmonicBoxes) {
    ws.main.setVisible(box, !on);
  }
  if (on) {
    openStrokeWindow(ws, state);
  } else {
    closeStrokeWindow(ws, state);
  }
  drawStrokeTrack(ws);
}

void openStrokeWindow(Workspace &ws, StrokeState &state) {
  // An open window keeps its drawing state; only a closed one is loaded afresh.
  if (!state.windowOpen) {
    strokeWindowLoad(ws, state);
    state.windowOpen = true;
  }
  ws.ui.showWindow(WindowId::Stroke);
  strokeTrajectoryDisplay(ws);
}

void closeStrokeWindow(Workspace &ws, StrokeState &state) {
  // Without this the next open would skip loading and keep the old drawMode.
  state.windowOpen = false;
  ws.ui.closeWindow(WindowId::Stroke);
}

void strokeWindowClosedByUser(Workspace &, StrokeState &state) { state.windowOpen = false; }

} // namespace polishsim
