#include "pressure/pressure_map.h"

namespace polishsim {

void showPressureMap(Workspace&, double, double) {}
void pressureMapMouseDown(Workspace&, int, int, int) {}

} // namespace polishsim
