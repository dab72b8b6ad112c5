#include "workbench/workbench_handlers.h"

namespace polishsim {

void registerWorkbenchHandlers(Workspace& ws, WorkbenchState& state) {
  (void)ws;
  (void)state;
}

} // namespace polishsim
