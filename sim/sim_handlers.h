// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/workspace.h"

namespace polishsim {

// State of this subsystem that is not shared with the others; owned by the session.
struct SimState {};

// Connects this subsystem's controls (buttons, check boxes, scroll bars) to its operations.
void registerSimHandlers(Workspace &ws, SimState &state);

} // namespace polishsim
