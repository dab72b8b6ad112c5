#include "pressure/pressure_at_point.h"

namespace polishsim {

double pressureMotSameSize(const PressureInputs&, double, double, double, double) { return 0.0; }
double pressureMotSmallTool(const PressureInputs&, double, double, double, double) { return 0.0; }
double pressureTotSameSize(const PressureInputs&, double, double, double, double) { return 0.0; }
double pressureTotSmallTool(const PressureInputs&, double, double, double, double) { return 0.0; }

} // namespace polishsim
