// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <optional>

#include "common/workspace.h"
#include "measure/measured_reduction.h"
#include "surface/surface_state.h"

// A measured mirror brought in as the base surface for re-polishing.
namespace polishsim {

// Reads and reduces the file (it is only read); when that works: the base surface at
// -101..101, F = R / (2 D) in the F-number box Text22, D in the figure analysis's diameter
// FIG_D, re-polishing Check6 on and the curvature change, so the red curve, the figure numbers
// and every later polish start from the measured mirror. When it does not, the problem is
// shown and nothing changes. Returns the imported surface, nullopt after a message.
std::optional<ImportedSurface> importMeasuredMirror(Workspace &ws, SurfaceState &state,
                                                    const std::filesystem::path &file);

} // namespace polishsim
