// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sim/polishing_pass.h"

// What the programs start first thing, before their windows and fonts, so that the first pass
// finds the sweep's threads running and its tables built.
namespace polishsim {

// Gets the fast sweep ready on a thread of its own while the program starts up; waits for it
// when it goes out of scope.
using StartUpWarmUp = PassWarmUp;

} // namespace polishsim
