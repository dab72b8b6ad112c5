// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/workspace.h"

// The workbench's developer buttons beyond the normal window width: checks of the overlap
// geometry and the load integrals, shown in Label1, Label2 or the scratch window.
namespace polishsim {

// The workbench's state between clicks; owned by the session.
struct WorkbenchState {
  // The last lens-strip sample of Command2 (kept, read by nothing else).
  double lensSample = 0.0;
};

// Command1: disk area by strips (Label1) against the exact area (Label2).
void diskAreaCheck(Workspace &ws);
// Command2: three lens-strip samples (the third replaces the second in Label2).
void lensStripSamples(Workspace &ws, WorkbenchState &state);
// Command3: one lens-load evaluation from the boxes offset (Text1), A (Text2) and B (Text3).
void lensLoadFromBoxes(Workspace &ws);
// Command17: the angle table only replaces the scratch text; it does not bring the window up.
void crossPointAngles(Workspace &ws);
// Command18, Command21, Command19: a table shown in the scratch window.
void crossPointMot(Workspace &ws);
void crossPointTot(Workspace &ws);
void overlapStrips(Workspace &ws);

} // namespace polishsim
