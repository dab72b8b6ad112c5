// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/settings_buttons.h"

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

} // namespace polishsim
