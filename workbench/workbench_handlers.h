// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/workspace.h"

namespace polishsim {

// State of this subsystem that is not shared with the others; owned by the session.
struct WorkbenchState {
  // The last lens-strip sample of Command2 (kept, read by nothing else).
  double lensSample = 0.0;
};

// Connects this subsystem's controls (buttons, check boxes, scroll bars) to its operations.
void registerWorkbenchHandlers(Workspace &ws, WorkbenchState &state);

} // namespace polishsim
