#include "stroke/stroke_handlers.h"

namespace polishsim {

void registerStrokeHandlers(Workspace& ws, StrokeState& state) {
  (void)ws;
  (void)state;
}

void openStrokeWindow(Workspace& ws, StrokeState& state) {
  state.windowOpen = true;
  ws.ui.showWindow(WindowId::Stroke);
}

void closeStrokeWindow(Workspace& ws, StrokeState& state) {
  state.windowOpen = false;
  ws.ui.closeWindow(WindowId::Stroke);
}

void strokeWindowClosedByUser(Workspace&, StrokeState& state) { state.windowOpen = false; }
void strokeCanvasMouseDown(Workspace&, StrokeState&, int, int, int) {}
void strokeCanvasMouseMove(Workspace&, StrokeState&, int, int) {}

} // namespace polishsim
