#include "surface/surface_handlers.h"

namespace polishsim {

void registerSurfaceHandlers(Workspace& ws, SurfaceState& state) {
  (void)ws;
  (void)state;
}

} // namespace polishsim
