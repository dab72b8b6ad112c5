#include "stroke/stroke_handlers.h"

namespace polishsim {

void registerStrokeHandlers(Workspace& ws, StrokeState& state) {
  (void)ws;
  (void)state;
}

} // namespace polishsim
