// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>

#include "common/form.h"
#include "common/surface_profile.h"
#include "surface/surface_state.h"

// Whether a built surface and its normals are finite numbers, and which input is to blame when
// they are not: the F-number or epsilon of the conic, the loaded base surface (flat parts,
// equal neighbouring heights, heights out of range) or the removal of the pass.
namespace polishsim {

// Every value of an array, -101..101, is a finite number.
bool allFinite(const ProfileArray &values);

// The arrays a build of this mode fills (the heights, the normal lengths and their changes) are
// finite; otherwise the message naming the input that made them overflow or vanish. The main
// window's form gives the F-number and epsilon for the message.
std::optional<std::string> nonFiniteSurfaceCause(const SurfaceProfile &profile, SurfaceMode mode,
                                                 const Form &main);

} // namespace polishsim
