#include "pressure/builtin_tables.h"

namespace polishsim {

std::span<const BuiltinPressureTable> builtinPressureTables() { return {}; }

} // namespace polishsim
