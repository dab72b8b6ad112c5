#include "sim/sim_handlers.h"

namespace polishsim {

void registerSimHandlers(Workspace& ws, SimState& state) {
  (void)ws;
  (void)state;
}

} // namespace polishsim
