#pragma once

#include "common/workspace.h"

namespace polishsim {

// State of the application shell: settings and shortcuts.
struct AppState {};

// Connects Save, Load, the help buttons and the option buttons to their operations.
void registerAppHandlers(Workspace& ws, AppState& state);

} // namespace polishsim
