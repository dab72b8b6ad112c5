// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/session_tester.h"

#include "figure/figure_report.h"
#include "surface/curvature.h"

namespace polishsim {

SessionTester sessionTester(Session &session, double offset, double linesPerInch, double sourceSize,
                            double obstruction) {
  const Workspace &ws = session.ws();
  SessionTester out;
  const TesterSetupResult setup =
      testerSetup(figureInputs(ws), offset, linesPerInch, sourceSize, obstruction);
  out.setup = setup.setup;
  out.problem = setup.problem;
  out.surfaces = testerSurfaces(ws, session.surfaceState(), session.measuredHeights());
  if (!out.problem && !out.surfaces.before) {
    out.problem = conicParameterProblem(ws.main).value_or(
        "  面の高さに数値でない値があるため、面精度を計算できません。");
  }
  return out;
}

} // namespace polishsim
