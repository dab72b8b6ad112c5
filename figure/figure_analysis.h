// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

// The figure of a mirror as a mirror maker judges it: the wavefront error against the nearest
// target conic (piston and focus free) in nm and waves, P-V, RMS, Strehl ratio, the degree of
// correction and the Foucault knife-edge readings of a zone mask. The profile is the model's
// 200 mm mirror sampled every millimetre along the radius; a mirror of another diameter is that
// model scaled in every length.
namespace polishsim {

// Samples n = 0..99 of the analysis; r_n = n mm on the 200 mm model mirror.
inline constexpr int kFigureSamples = 100;
// Surface heights in mm at n = 0..100 (100 is the rim, used only for the chord slope of the
// outermost zone).
using FigureHeights = std::array<double, 101>;

// How a zone of the mask is given one radius: (r1 + r2) / 2, sqrt((r1² + r2²) / 2), or the
// average of those two.
enum class ZoneRadiusRule { Mean, Rms, Carlin };

struct FigureInputs {
  double diameter = 200;    // mm, the real mirror (model scaled by s = diameter / 200)
  double wavelength = 550;  // nm
  double targetEpsilon = 0; // 0 paraboloid, 1 sphere (1 - e², as the conic boxes take it)
  double fNumber = 5;       // of the target, R = 400 F on the model
  bool fixedSource = false; // a fixed source reads twice the moving-source reading
  ZoneRadiusRule zoneRadius = ZoneRadiusRule::Mean;
  std::vector<double> zoneEdges; // mm of the real mirror, increasing, >= 2; empty = 5 equal-area
};

// Area weights of the samples: w_0 = 1/8, w_n = n (1..98), w_99 = 99/2.
const std::array<double, kFigureSamples> &figureWeights();

// t_n = ε c³ r_n⁴ / 8 with c = 1 / (400 F): the quartic term of the target conic, mm (model).
std::array<double, kFigureSamples> targetQuartic(double targetEpsilon, double fNumber);

// Piston a (mm) and focus b (1/mm) of a fit.
struct PistonFocus {
  double a = 0;
  double b = 0;
};

// a, b minimising Σ w_n (h_n − t_n − a − b r_n²)² over n = 0..99 (model units); h and t point
// to 100 values each.
PistonFocus fitPistonFocus(const double *h, const double *t);

// The message for inputs that cannot be analysed (diameter, wavelength or F-number not a
// positive number, target ε not finite, zone edges not increasing, fewer than two, negative or
// beyond the rim); nullopt when the inputs can be analysed.
std::optional<std::string> checkFigureInputs(const FigureInputs &in);

// The representative radius of a zone with edges r1 < r2: the mean (r1 + r2) / 2, the rms
// radius sqrt((r1² + r2²) / 2), or the average of the two. The figure analysis and the
// reduction of measured readings both use it, so a mask reads the same in both.
double zoneRadius(double r1, double r2, ZoneRadiusRule rule);

// The zone edges in mm of the real mirror: the given ones, or 5 zones of equal area.
std::vector<double> figureZoneEdges(const FigureInputs &in);

// One zone of the Foucault mask, all in mm of the real mirror: its edges, its radius h, the
// knife-edge reading relative to the innermost zone, the target's reading and their difference.
struct ZoneReading {
  double inner = 0;
  double outer = 0;
  double h = 0;
  double reading = 0;
  double targetReading = 0;
  double difference = 0;
};

struct SurfaceFigure {
  // Wavefront error scaled to the real mirror.
  double pvNm = 0;
  double rmsNm = 0;
  double pvWaves = 0;
  double rmsWaves = 0;
  double strehl = 0;
  // How far the surface is corrected from a sphere (0 %) to the target (100 %); nullopt when the
  // target is a sphere or the surface has no curvature.
  std::optional<double> correctionPercent;
  // Piston a (mm) and focus b (1/mm) of the error fit; quartic k (1/mm³) of the correction fit
  // h ≈ a' + b' r² + k r⁴ and ε_eff = k / b'³; all of the real mirror.
  double a = 0;
  double b = 0;
  double k = 0;
  double epsilonEffective = 0;
  std::vector<ZoneReading> zones;
  // Wavefront error W_n at r_n = n · s mm, nm.
  std::array<double, kFigureSamples> wavefrontNm{};
};

// The conic c r²/2 + ε c³ r⁴/8 with c = 1 / (400 F) at n = 0..100 (model mm), as the surface
// before polishing is built; the target of the analysis.
FigureHeights conicHeights(double epsilon, double fNumber);

// The analysis of one surface (model heights, mm); precondition: checkFigureInputs(in) is
// nullopt and the heights are finite.
SurfaceFigure analyseFigure(const FigureHeights &heights, const FigureInputs &in);

// The slope dz/dr and the height (mm) at radius x (model mm, 0..100) as the analysis reads the
// surface: chord slopes belong to the midpoints between samples, heights are linear between them.
double figureSlopeAt(const FigureHeights &heights, double x);
double figureHeightAt(const FigureHeights &heights, double x);

} // namespace polishsim
