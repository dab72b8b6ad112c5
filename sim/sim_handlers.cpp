// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/sim_handlers.h"

#include "common/main_controls.h"
#include "sim/full_circle_average.h"
#include "sim/polishing_pass.h"
#include "sim/result_views.h"

namespace polishsim {

void registerSimHandlers(Workspace &ws, SimState &state) {
  (void)state;
  ws.main.setHandler(Main::Command8, [&ws] { runPolishing(ws); });
  ws.main.setHandler(Main::Command9, [&ws] { clearPolishing(ws); });
  ws.main.setHandler(Main::Command10, [&ws] { averageFullCircle(ws); });
  ws.main.setHandler(Main::Command12, [&ws] { drawStrokeTrack(ws); });
  ws.main.setHandler(Main::Command13, [&ws] { eraseCanvas(ws); });
}

} // namespace polishsim
