// SPDX-License-Identifier: GPL-3.0-or-later

#include "pressure/calc_handlers.h"

#include "pressure/pressure_calc.h"

namespace polishsim {

// Each of four main-window buttons gets a handler that runs one pressure function on the
// workspace, captured by reference, so ws must outlive those handlers.
void registerPressureCalcHandlers(Workspace &ws, PressureState &state) {
  (void)state;
  ws.main.setHandler(Main::Command20, [&ws] { calculatePressureParameters(ws); });
  ws.main.setHandler(Main::Command5, [&ws] { calculateSameSizeParameters(ws); });
  ws.main.setHandler(Main::Command16, [&ws] { clearPressureParameters(ws); });
  ws.main.setHandler(Main::Command4, [&ws] { loadLensPresets(ws); });
}

} // namespace polishsim
