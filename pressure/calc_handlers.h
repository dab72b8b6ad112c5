// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pressure/pressure_handlers.h"

namespace polishsim {

// Connects the coefficient-calculation buttons (Command20, Command5, Command16, Command4).
void registerPressureCalcHandlers(Workspace &ws, PressureState &state);

} // namespace polishsim
