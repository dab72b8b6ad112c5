// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/app_handlers.h"

#include "app/settings_file.h"
#include "sim/polishing_pass.h"
#include "sim/result_views.h"

namespace polishsim {

void saveButton(Workspace &ws) { saveSettings(ws); }

void loadButton(Workspace &ws) {
  clearPolishing(ws);
  eraseCanvas(ws);
  loadSettings(ws);
  // The main window is already on screen; showing it again changes nothing.
}

void registerAppHandlers(Workspace &ws, AppState &state) {
  (void)state;
  ws.main.setHandler(Main::Command22, [&ws] { saveButton(ws); });
  ws.main.setHandler(Main::Command23, [&ws] { loadButton(ws); });
  ws.main.setHandler(Main::Command15, [&ws] { ws.ui.showWindow(WindowId::Help1); });
  ws.main.setHandler(Main::Command32, [&ws] { ws.ui.showWindow(WindowId::Help2); });
}

} // namespace polishsim
