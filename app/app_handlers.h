// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/workspace.h"

namespace polishsim {

// State of the application shell: settings and shortcuts.
struct AppState {};

// Connects Save, Load and the help buttons to their operations.
void registerAppHandlers(Workspace &ws, AppState &state);

// Command22 "Save": the settings file written from the window.
void saveButton(Workspace &ws);
// Command23 "Load": the grids cleared, the canvas erased, the settings file read again.
void loadButton(Workspace &ws);

} // namespace polishsim
