#include "pressure/pressure_handlers.h"

namespace polishsim {

void registerPressureHandlers(Workspace& ws, PressureState& state) {
  (void)ws;
  (void)state;
}

} // namespace polishsim
