// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/workspace.h"

namespace polishsim {

// Draws the pressure under a tool centred at (X, Y) (mirror units, y up) over the whole mirror.
void showPressureMap(Workspace &ws, double X, double Y);

// Command11 "面圧確認": the map for the tool centre typed into Text14 (X) and Text15 (Y).
void pressureCheckButton(Workspace &ws);

// A mouse press on the main canvas: a left click inside the map square opens the map there.
void pressureMapMouseDown(Workspace &ws, int button, int x, int y);

} // namespace polishsim
