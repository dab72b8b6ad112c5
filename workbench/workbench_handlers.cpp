// SPDX-License-Identifier: GPL-3.0-or-later

#include "workbench/workbench_handlers.h"

#include "common/constants.h"
#include "common/numbers.h"
#include "workbench/load_integrals.h"
#include "workbench/overlap_geometry.h"
#include "workbench/workbench_tables.h"

namespace polishsim {
namespace {

void showScratch(Workspace &ws, std::string text) {
  ws.scratchText = std::move(text);
  ws.ui.showWindow(WindowId::Scratch);
}

} // namespace

void registerWorkbenchHandlers(Workspace &ws, WorkbenchState &state) {
  Form &f = ws.main;
  // Disk-area check: strips against the exact area.
  f.setHandler(Main::Command1, [&ws] {
    ws.main.setText(Main::Label1, formatPattern(diskAreaByStrips(), "000.000000"));
    ws.main.setText(Main::Label2, formatPattern(kPi * kMirrorRadius * kMirrorRadius, "000.000000"));
  });
  // Three lens-strip samples (the third replaces the second in Label2).
  f.setHandler(Main::Command2, [&ws, &state] {
    state.lensSample = lensStrip(0.5, 0.1, 0.2, 0.03);
    ws.main.setText(Main::Label1, formatPattern(state.lensSample, "000.000000"));
    state.lensSample = lensStrip(0.5, 0.1, 0.6, 0.03);
    ws.main.setText(Main::Label2, formatPattern(state.lensSample, "000.000000"));
    state.lensSample = lensStrip(0.5, 0.0, 0.6, 0.03);
    ws.main.setText(Main::Label2, formatPattern(state.lensSample, "000.000000"));
  });
  // One lens-load evaluation from the boxes offset, A and B.
  f.setHandler(Main::Command3, [&ws] {
    integrateLensLoad(ws, ws.main.number(Main::Text1), ws.main.number(Main::Text2),
                      ws.main.number(Main::Text3));
  });
  // The angle table only replaces the scratch text; it does not bring the window up.
  f.setHandler(Main::Command17, [&ws] { ws.scratchText = crossPointAngleTable(); });
  f.setHandler(Main::Command18, [&ws] { showScratch(ws, crossPointMotTable()); });
  f.setHandler(Main::Command21, [&ws] { showScratch(ws, crossPointTotTable()); });
  f.setHandler(Main::Command19, [&ws] { showScratch(ws, overlapStripTable()); });
}

} // namespace polishsim
