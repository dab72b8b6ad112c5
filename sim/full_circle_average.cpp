#include "sim/full_circle_average.h"

namespace polishsim {

bool averageFullCircle(Workspace&) { return false; }

} // namespace polishsim
