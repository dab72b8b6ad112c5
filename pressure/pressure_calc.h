#pragma once

#include "common/workspace.h"

// The calculation of new pressure coefficients A and B for a range of offsets.
namespace polishsim {

} // namespace polishsim
