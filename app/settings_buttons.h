// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/workspace.h"

namespace polishsim {

// Command22 "Save": the settings file written from the window.
void saveButton(Workspace &ws);
// Command23 "Load": the grids cleared, the canvas erased, the settings file read again.
void loadButton(Workspace &ws);

} // namespace polishsim
