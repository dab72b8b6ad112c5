// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>

#include "app/session.h"
#include "figure/tester_report.h"

// The tester pictures of a session's surfaces: what the figure window's tester panel shows and
// the batch's ronchi and foucault steps write.
namespace polishsim {

struct SessionTester {
  TesterSetup setup;
  TesterSurfaces surfaces;
  // Why nothing can be drawn (Japanese): the figure inputs, the set-up, or no surface before.
  std::optional<std::string> problem;
};

// The set-up from the figure inputs (FIG_D, the F-number box, FIG_SRC) and the given plane
// (mm from R, + outside), lines per inch, source diameter (mm) and obstruction (fraction of D);
// the surfaces before, after, target and the measured mirror of the session.
SessionTester sessionTester(Session &session, double offset, double linesPerInch, double sourceSize,
                            double obstruction);

} // namespace polishsim
