#pragma once

#include "common/workspace.h"

namespace polishsim {

// Command8 "磨き": reads the parameters, selects the pressure table and runs one pass.
// Returns false when the pass was refused before it started (no table, an invalid step).
bool runPolishing(Workspace& ws);

// Command9 "磨きクリア": both grids to zero, the pass counter to 0 ("空").
void clearPolishing(Workspace& ws);

} // namespace polishsim
