#include "pressure/calc_handlers.h"

namespace polishsim {

void registerPressureCalcHandlers(Workspace& ws, PressureState& state) {
  (void)ws;
  (void)state;
}

} // namespace polishsim
