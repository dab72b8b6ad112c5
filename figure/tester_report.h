// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>

#include "common/workspace.h"
#include "figure/figure_settings.h"
#include "figure/tester_images.h"
#include "surface/surface_state.h"

// The surfaces the tester pictures show (before and after polishing, the target, a measured
// mirror) and the band edges of ronchi.json.
namespace polishsim {

struct TesterSurfaces {
  std::optional<FigureHeights> before;
  // Empty until a polishing pass has been analysed.
  std::optional<FigureHeights> after;
  std::optional<FigureHeights> target;
  // The last measured mirror imported (the test loaded), when there is one.
  std::optional<FigureHeights> measured;
};

// The set-up with the mirror of the figure inputs (FIG_D, the F-number box, FIG_SRC) and the
// given plane, grating and source; a problem of the figure inputs comes first.
struct TesterSetupResult {
  TesterSetup setup;
  std::optional<std::string> problem;
};
TesterSetupResult testerSetup(const FigureInputsResult &inputs, double offset, double linesPerInch,
                              double sourceSize = 0.1, double obstruction = 0);

// The surfaces as the figure analysis reads them from the session: before as the last curvature
// analysis built it (or as it would build it now), after once polished, the target conic of the
// figure inputs; nothing that holds a value that is not a number.
TesterSurfaces testerSurfaces(const Workspace &ws, const SurfaceState &state,
                              const std::optional<FigureHeights> &measured);

// The "formatVersion" of ronchi.json.
inline constexpr int kRonchiFormatVersion = 1;

// ronchi.json's object (without the version members): the inputs, then per surface
// {"plus": [...], "minus": [...]} of the band-edge radii in mm (17 significant digits); after
// null when there is none, measured only when there is one.
std::string ronchiJson(const TesterSurfaces &surfaces, const TesterSetup &setup);

} // namespace polishsim
