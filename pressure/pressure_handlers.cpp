// SPDX-License-Identifier: GPL-3.0-or-later

#include "pressure/pressure_handlers.h"

#include "pressure/calc_handlers.h"
#include "pressure/pressure_export.h"
#include "pressure/pressure_map.h"

namespace polishsim {

void registerPressureHandlers(Workspace &ws, PressureState &state) {
  registerPressureCalcHandlers(ws, state);
  // Pressure check: the map for the tool centre typed into Text14 (X) and Text15 (Y).
  ws.main.setHandler(Main::Command11, [&ws] {
    showPressureMap(ws, ws.main.number(Main::Text14), ws.main.number(Main::Text15));
  });
  ws.main.setHandler(Main::Command7, [&ws] { exportPressureTable(ws); });
  ws.main.setHandler(Main::Command27, [&ws] { exportProfileData(ws); });
}

} // namespace polishsim
