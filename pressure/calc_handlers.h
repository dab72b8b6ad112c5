#pragma once

#include "pressure/pressure_handlers.h"

namespace polishsim {

// Connects the coefficient-calculation buttons (Command20, Command5, Command16, Command4).
void registerPressureCalcHandlers(Workspace &ws, PressureState &state);

} // namespace polishsim
