// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <vector>

#include "pressure/builtin_tables.h"
#include "workbench/overlap_geometry.h"

// The balanced linear pressure: a rigid tool on elastic pitch presses with P = A x + B across
// the overlap of tool and mirror, the total force is the tool's area pi r^2 (pressure 1 is the
// load spread evenly over the tool), and the moment about the load point (the centre of the disc
// on top: the mirror's under MOT, the tool's under TOT) is zero. Where the line would go below
// zero the contact lifts: the pressure is zero there and the line is solved again over the part
// that still touches, so that force and moment still hold.
namespace polishsim {

// One balanced law, in the frame of the pressure lookup (x from the lower disc's edge).
struct BalancedLaw {
  bool balanced = false; // false: no contact, or the load point is not over the contact
  double a = 0.0;        // P = a x + b where it is positive
  double b = 0.0;
  double force = 0.0;  // the law's force over the contact (exact)
  double moment = 0.0; // its moment about the load point (exact)
};

// The law for two discs with the load at the upper disc's centre and the given total force.
BalancedLaw balancedLaw(const DiscPair &discs, double force);

// The discs of a tool of radius toolRadius at a table row's offset: under MOT the offset is the
// distance of the centres (the tool below), under TOT how far the tool reaches past the mirror's
// edge (the mirror below).
DiscPair discsAtOffset(double toolRadius, bool mot, double offset);

// Whether the balanced model serves a tool radius: 0 < r <= the mirror's radius.
bool balancedModelServes(double toolRadius);

// A balanced table: rows 0, 1, ... at offsets i * 0.005 for every row whose whole span of
// offsets (i +- 0.5 steps) keeps the load point over the contact, so that a stroke beyond it
// ends the pass as the end of a built-in table does.
struct BalancedTable {
  BuiltinPressureTable rows; // the same shape as a built-in table, over a and b below
  std::vector<double> a;
  std::vector<double> b;
  std::vector<double> forceError; // force - pi r^2 of each row
  std::vector<double> moment;     // moment about the load point of each row
};

// The table for a radius and arrangement, made on first use and kept for the program's life
// (safe to call from several threads); null when the model does not serve the radius.
const BalancedTable *balancedTable(double toolRadius, bool mot);

} // namespace polishsim
