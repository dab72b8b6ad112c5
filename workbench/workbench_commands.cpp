// SPDX-License-Identifier: GPL-3.0-or-later

#include "workbench/workbench_commands.h"

#include "common/constants.h"
#include "common/numbers.h"
#include "workbench/load_integrals.h"
#include "workbench/overlap_geometry.h"
#include "workbench/workbench_tables.h"

namespace polishsim {
namespace {

// Runs the workbench buttons' checks: small results go straight to labels, while finished table
// strings are stored as the scratch text, and this helper also brings up the window. The lens-load
// command drops its return value, since integrateLensLoad draws and labels the evaluation itself.
void showScratch(Workspace &ws, std::string text) {
  ws.scratchText = std::move(text);
  ws.ui.showWindow(WindowId::Scratch);
}

} // namespace

void diskAreaCheck(Workspace &ws) {
  ws.main.setText(Main::Label1, formatPattern(diskAreaByStrips(), "000.000000"));
  ws.main.setText(Main::Label2, formatPattern(kPi * kMirrorRadius * kMirrorRadius, "000.000000"));
}

void lensStripSamples(Workspace &ws, WorkbenchState &state) {
  // At x = 0.2, left of the lens middle 0.45, the half-chord is 0.4 and the area 0.024; the next
  // two samples take the mirrored right-hand branch.
  state.lensSample = lensStrip(0.5, 0.1, 0.2, 0.03);
  ws.main.setText(Main::Label1, formatPattern(state.lensSample, "000.000000"));
  state.lensSample = lensStrip(0.5, 0.1, 0.6, 0.03);
  ws.main.setText(Main::Label2, formatPattern(state.lensSample, "000.000000"));
  state.lensSample = lensStrip(0.5, 0.0, 0.6, 0.03);
  ws.main.setText(Main::Label2, formatPattern(state.lensSample, "000.000000"));
}

void lensLoadFromBoxes(Workspace &ws) {
  integrateLensLoad(ws, ws.main.number(Main::Text1), ws.main.number(Main::Text2),
                    ws.main.number(Main::Text3));
}

void crossPointAngles(Workspace &ws) { ws.scratchText = crossPointAngleTable(); }
// Overloads the three-number geometry function of the same name.
void crossPointMot(Workspace &ws) { showScratch(ws, crossPointMotTable()); }
void crossPointTot(Workspace &ws) { showScratch(ws, crossPointTotTable()); }
void overlapStrips(Workspace &ws) { showScratch(ws, overlapStripTable()); }

} // namespace polishsim
