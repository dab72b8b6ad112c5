#include "pressure/pressure_handlers.h"

#include "pressure/calc_handlers.h"

namespace polishsim {

void registerPressureHandlers(Workspace& ws, PressureState& state) {
  registerPressureCalcHandlers(ws, state);
}

} // namespace polishsim
