// SPDX-License-Identifier: GPL-3.0-or-later

#include "stroke/stroke_handlers.h"

#include <array>

#include "common/main_controls.h"
#include "common/stroke_controls.h"
#include "sim/result_views.h"
#include "stroke/stroke_window.h"

namespace polishsim {
namespace {

// The boxes of the harmonic stroke, hidden while the drawn stroke is in use.
constexpr std::array<Main, 7> kHarmonicBoxes{Main::Text6,  Main::Text8,  Main::Text9, Main::Text11,
                                             Main::Text12, Main::Text13, Main::Text16};

// Check2 "任意ｽﾄﾛｰｸ": switches between the harmonic and the drawn stroke.
void freeStrokeChanged(Workspace &ws, StrokeState &state) {
  const bool on = ws.main.checked(Main::Check2);
  // The boxes are shown exactly when Check2 is off, so unticking it brings them back with no saved
  // visibility to restore.
  for (Main box : kHarmonicBoxes) {
    ws.main.setVisible(box, !on);
  }
  if (on) {
    openStrokeWindow(ws, state);
  } else {
    closeStrokeWindow(ws, state);
  }
  // Runs after either branch, so the track is redrawn for the newly chosen stroke.
  drawStrokeTrack(ws);
}

} // namespace

// The handlers capture ws and state by reference, so both must outlive them. Command14 opens the
// window without touching Check2 or the harmonic boxes.
void registerStrokeHandlers(Workspace &ws, StrokeState &state) {
  ws.main.setHandler(Main::Check2, [&ws, &state] { freeStrokeChanged(ws, state); });
  ws.main.setHandler(Main::Command14, [&ws, &state] { openStrokeWindow(ws, state); });
  ws.stroke.setHandler(StrokeCtl::Command1, [&ws] { strokeBackgroundRedraw(ws); });
  ws.stroke.setHandler(StrokeCtl::Command2, [&ws] { strokeInitialise(ws); });
  ws.stroke.setHandler(StrokeCtl::Command3, [&ws] { strokeTrajectoryDisplay(ws); });
  ws.stroke.setHandler(StrokeCtl::Command4, [&ws, &state] { strokeCurveStart(ws, state); });
}

void openStrokeWindow(Workspace &ws, StrokeState &state) {
  // Loading resets drawMode and the move counter, so it is skipped while the window is open;
  // otherwise a second click on Command14 would abort a curve being recorded.
  if (!state.windowOpen) {
    strokeWindowLoad(ws, state);
    state.windowOpen = true;
  }
  ws.ui.showWindow(WindowId::Stroke);
  strokeTrajectoryDisplay(ws);
}

void closeStrokeWindow(Workspace &ws, StrokeState &state) {
  // With the flag cleared, the next open loads the window again.
  state.windowOpen = false;
  ws.ui.closeWindow(WindowId::Stroke);
}

// Only the flag changes: Check2 stays ticked and the path is kept.
void strokeWindowClosedByUser(Workspace &, StrokeState &state) { state.windowOpen = false; }

} // namespace polishsim
