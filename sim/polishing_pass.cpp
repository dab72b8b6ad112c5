#include "sim/polishing_pass.h"

namespace polishsim {

bool runPolishing(Workspace&) { return false; }
void clearPolishing(Workspace&) {}

} // namespace polishsim
