#include "pressure/pressure_lookup.h"

namespace polishsim {

std::int16_t selectPressureTable(Workspace& ws) {
  ws.tableLoaded = 0;
  return ws.tableLoaded;
}

double pressureLookup(double, double, const PressureTable&, std::int16_t& outOfRange) {
  outOfRange = 0;
  return 0.0;
}

void clearTableTail(PressureTable&) {}

} // namespace polishsim
