// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "common/workspace.h"
#include "figure/figure_analysis.h"
#include "figure/figure_settings.h"
#include "surface/surface_state.h"

// The figure of every surface the session holds (before and after polishing, the target) and
// its result files.
namespace polishsim {

struct FigureReport {
  // The inputs as read (numbers that could not be read are NaN).
  FigureInputs inputs;
  // Why nothing was analysed (Japanese message); the figures are empty then.
  std::optional<std::string> problem;
  std::optional<SurfaceFigure> before;
  // Empty until a curvature analysis has built a surface after a polishing pass.
  std::optional<SurfaceFigure> after;
  std::optional<SurfaceFigure> target;
};

// The inputs from the workspace: the FIG_* texts (defaults when unset) and the F-number box.
FigureInputsResult figureInputs(const Workspace &ws);

// The surface before polishing that the curvature analysis would build now: the loaded base
// when re-polishing is ticked and a base is loaded, otherwise the conic of ε and F; nullopt
// when ε or F cannot build one.
std::optional<FigureHeights> currentSurfaceBefore(const Workspace &ws);

// The analysis of the surfaces of the last curvature analysis (before it, the surface the
// analysis would build) against the target conic of the inputs.
FigureReport figureReport(const Workspace &ws, const SurfaceState &state);
FigureReport figureReport(const FigureInputsResult &inputs,
                          const std::optional<FigureHeights> &before,
                          const std::optional<FigureHeights> &after);

// A JSON number with 17 significant digits; null when not finite.
std::string figureNumberJson(double value);
// One surface's figure as a JSON object: pvNm, rmsNm, pvWaves, rmsWaves, strehl,
// correctionPercent, fit {a, b, k, epsilonEffective}, zones [{inner, outer, h, reading,
// targetReading, difference}]; `indent` spaces before its inner lines.
std::string figureObjectJson(const SurfaceFigure &figure, int indent = 2);
// The whole report: inputs, problem (null or the message), before, after, target (null when
// missing).
std::string figureReportJson(const FigureReport &report, int indent = 0);
// One line per sample n = 0..99: n, r in mm of the mirror, W before, after and target in nm
// (17 significant digits; empty fields for a missing surface); a header line first.
void writeFigureCsv(const FigureReport &report, std::ostream &out);

} // namespace polishsim
