#pragma once

#include "common/workspace.h"

// Spreadsheet exports of the pressure table and of the profile data.
namespace polishsim {

} // namespace polishsim
