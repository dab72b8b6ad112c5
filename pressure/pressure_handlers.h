// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/workspace.h"

namespace polishsim {

// State of this subsystem that is not shared with the others; owned by the session.
struct PressureState {};

// Connects this subsystem's controls (buttons, check boxes, scroll bars) to its operations.
void registerPressureHandlers(Workspace& ws, PressureState& state);

} // namespace polishsim
