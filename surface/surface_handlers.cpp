// SPDX-License-Identifier: GPL-3.0-or-later

#include "surface/surface_handlers.h"

#include "surface/curvature.h"
#include "surface/fitting_commands.h"
#include "surface/least_squares.h"
#include "surface/surface_files.h"

namespace polishsim {

// Connects the main form's buttons, check boxes and polish amount to the surface commands. The
// handlers capture the workspace and the surface state by reference, so both must outlive any call
// the form makes. The bool results of the fitting and file commands are dropped here, because
// those commands show their own messages on failure. Command25, Check6 and Check9 share one
// action, the curvature change display.
void registerSurfaceHandlers(Workspace &ws, SurfaceState &state) {
  Form &f = ws.main;
  f.setHandler(Main::Command25, [&ws, &state] { showCurvatureChange(ws, state); });
  f.setHandler(Main::Command35, [&ws, &state] { showBaseCurvatureChange(ws, state); });
  f.setHandler(Main::Command26, [&ws] { drawCurvatureGraph(ws); });
  f.setHandler(Main::Command24, [&ws, &state] { runAllAtOnce(ws, state); });
  f.setHandler(Main::Command30, [&ws] { fit2(ws); });
  f.setHandler(Main::Command28, [&ws] { smoothWholeProfile(ws); });
  f.setHandler(Main::Command29, [&ws] { fit1(ws); });
  f.setHandler(Main::Command31, [&ws, &state] { smoothBaseSurface(ws, state); });
  f.setHandler(Main::Command33, [&ws] { saveSurface(ws); });
  f.setHandler(Main::Command34, [&ws, &state] { loadSurface(ws, state); });
  f.setHandler(Main::Check6, [&ws, &state] { showCurvatureChange(ws, state); });
  f.setHandler(Main::Check9, [&ws, &state] { showCurvatureChange(ws, state); });
  f.setHandler(Main::Check7, [&ws] { onFineAdjustToggled(ws); });
  f.setHandler(Main::kenma, [&ws, &state] { onPolishAmountChanged(ws, state); });
}

} // namespace polishsim
