#pragma once

#include "common/workspace.h"

namespace polishsim {

// State of this subsystem that is not shared with the others; owned by the session.
struct SurfaceState {};

// Connects this subsystem's controls (buttons, check boxes, scroll bars) to its operations.
void registerSurfaceHandlers(Workspace& ws, SurfaceState& state);

} // namespace polishsim
