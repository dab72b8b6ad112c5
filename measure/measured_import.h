// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <optional>
#include <string>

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
// The status line of an import (Japanese): the format, the count of zones, points or terms, D, R,
// F, the ε set (empty: none could be found) and where the zones came from.
std::string importSummary(const ImportedSurface &s, const std::string &epsilonText);

// The measured mirror's own ε goes into the ε box Text19 (blank when none can be found), the
// zones into FIG_ZONES (the file's own mask, or equal-area), the removal is cleared and
// Workspace::importSummary says what was read.
std::optional<ImportedSurface> importMeasuredMirror(Workspace &ws, SurfaceState &state,
                                                    const std::filesystem::path &file);

} // namespace polishsim
