// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

#include "common/workspace.h"

// The developer checks of the overlap workbench: disk and lens strip checks on the labels, and
// the tables of cross points and strips for the scratch window "temp" (lines end in CR LF).
namespace polishsim {

// Angle and height of points on the mirror circle, x = 0.50 down to 0.25.
std::string crossPointAngleTable();
// Cross points of mirror (0.5) and tool (0.4), mirror on top, offsets 0.08 to about 0.49.
std::string crossPointMotTable();
// The same in the tool-on-top frame.
std::string crossPointTotTable();
// Tool-on-top strips 0.04 wide for mirror 0.5, tool 0.4, offset 0.15, then their total.
std::string overlapStripTable();

// Twice the sum of the half-disk strips 0.01 wide over a disk of radius 0.5.
double diskAreaByStrips();

} // namespace polishsim
