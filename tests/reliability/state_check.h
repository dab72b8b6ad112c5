// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

#include "common/workspace.h"

namespace polishsim::reliability {

// What is wrong with the shared state; empty when all is well: every grid value and every
// height and removal of the profile finite, passCount within 0..32767, BL_END within -1..350,
// the stroke's points finite.
std::string stateProblem(const Workspace &ws);

} // namespace polishsim::reliability
