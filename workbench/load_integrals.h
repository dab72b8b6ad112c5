// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/workspace.h"

// Load and moment of a linear pressure P = A x + B summed over strips 0.002 wide across the
// contact region of two discs, x measured from the lower disc's edge (normalised mirror units).
namespace polishsim {

inline constexpr double kLoadStep = 0.002;

// Moment about the load point and total force of one evaluation.
struct LoadIntegral {
  double moment = 0.0;
  double force = 0.0;
};

// Told about every strip of an evaluation (the canvas plot; nothing in headless runs).
class LoadPlot {
public:
  virtual ~LoadPlot() = default;
  virtual void begin(double a, double b) = 0;
  // Strip i: its area, the area summed so far, the pressure and the moment summed so far.
  virtual void strip(int i, double area, double areaSum, double pressure, double moment) = 0;
  virtual void end(const LoadIntegral &result) = 0;
};

// The lens of two circles of the mirror radius 0.5, the second displaced by d; negative
// pressures count as 0. The lever is measured from the displaced circle's centre.
LoadIntegral lensLoad(double d, double a, double b, LoadPlot *plot = nullptr);

// The overlap of the mirror (r1) and the tool (r2) at offset d, in the mirror-on-top (mot) or
// tool-on-top strips; stops at the first strip where the pressure is negative.
LoadIntegral overlapLoad(double r1, double r2, double d, double a, double b, bool mot,
                         LoadPlot *plot = nullptr);

// Draws an evaluation on the main canvas (columns 0 to 500) and writes Label3 to Label6.
class CanvasLoadPlot final : public LoadPlot {
public:
  explicit CanvasLoadPlot(Workspace &ws) : m_ws(ws) {}
  void begin(double a, double b) override;
  void strip(int i, double area, double areaSum, double pressure, double moment) override;
  void end(const LoadIntegral &result) override;

private:
  Workspace &m_ws;
  int m_prev[4] = {0, 0, 0, 0};
};

// The integrators as the main window runs them: drawn on ws.canvas, labelled in Label3..Label6.
LoadIntegral integrateLensLoad(Workspace &ws, double d, double a, double b);
// Reads Option1 (MOT) to choose the strips.
LoadIntegral integrateOverlapLoad(Workspace &ws, double r1, double r2, double d, double a,
                                  double b);

} // namespace polishsim
