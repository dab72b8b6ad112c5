// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "figure/figure_analysis.h"
#include "plan/plan_library.h"
#include "plan/unit_profiles.h"

// What a plan meets in the hands of a person: the errors of hand work (the time spent and the
// stroke's length and centre, each off by a systematic amount over a step and independently
// between steps), and the strokes a hand can hold (a tool that does not reach too far past the
// edge, a stroke that is not a near-stationary wobble).
namespace polishsim {

// Standard deviations of the errors of one step: the dose (relative), the stroke's length (both
// amplitudes together, relative) and its centre (OX and OY each, of the diameter).
struct HandErrors {
  double dose = 0.10;
  double length = 0.10;
  double offset = 0.01;

  bool none() const { return dose == 0 && length == 0 && offset == 0; }
};

// The limits of a stroke a hand can hold, of the diameter.
struct StrokeLimits {
  double maxOverhang = 0.30;
  double minStroke = 0.10;
};

// How far the upper body reaches past the lower one's edge at the stroke's farthest point
// (max ρ + r_upper − r_lower), of the diameter. Over the lap at 1° steps (a drawn stroke: over
// its points).
double strokeOverhang(const CandidateStroke &c);

// The stroke's amplitude max(|XL|, |YL|) (a drawn stroke: half the larger side of the box
// around its points), of the diameter.
double strokeAmplitude(const CandidateStroke &c);

// The stroke as a hand makes it with its length scaled by `length` (about the stroke's centre)
// and its centre moved by (dx, dy) of the diameter.
CandidateStroke perturbedStroke(const CandidateStroke &c, double length, double dx, double dy);

// Whether the pass of the stroke stays on its pressure table at every 1° position of the lap
// (a drawn stroke: at every point); always true without pressure.
bool staysOnPressureTable(const CandidateStroke &c);

// Whether the stroke stays on its pressure table over the whole box of ±3σ of the length and
// centre errors: its corners and each error alone at ±3σ.
bool boxStaysOnPressureTable(const CandidateStroke &c, const HandErrors &e);

// The candidates within the limits (and, with pressure, whose error box stays on the table),
// with how many were dropped for each reason.
struct LimitedCandidates {
  std::vector<CandidateStroke> kept;
  std::size_t overhang = 0; // reaching too far past the edge
  std::size_t shortStroke = 0;
  std::size_t offTable = 0; // their error box leaves the pressure table
  std::size_t dropped() const { return overhang + shortStroke + offTable; }
};
LimitedCandidates limitCandidates(const std::vector<CandidateStroke> &candidates,
                                  const StrokeLimits &limits, const HandErrors &errors);

// The perturbed stroke's removal as a function of its three errors, interpolated between
// rows of the smoothed removal on a grid over the box of ±3σ: five lengths (−3σ, −1.5σ, 0,
// 1.5σ, 3σ) by three centres along each axis (−3σ, 0, 3σ), with Lagrange polynomials along each
// error (quartic in the length, quadratic in the centre). An error with σ = 0 has the one node
// 0. Values are on the nominal stroke's polish scale, mm: 0.0025 times the perturbed stroke's
// smoothed removal over the nominal stroke's averaged peak (the person polishes the planned
// time, so the cycles stay).
class StrokeResponse {
public:
  // The perturbations (length scale, dx, dy) of the grid's nodes, in order.
  static std::vector<std::array<double, 3>> points(const HandErrors &e);
  // From the smoothed removal rows of points(e), in their order, and the nominal stroke's peak
  // of the averaged removal.
  static std::optional<StrokeResponse> fromRows(const HandErrors &e, double nominalPeak,
                                                const std::vector<std::array<double, 101>> &rows);

  // The removal at the errors (length scale λ, dx, dy), each taken to the box's edge when
  // beyond it.
  std::array<double, 101> at(double length, double dx, double dy) const;
  // The removal of the stroke as planned.
  const std::array<double, 101> &nominal() const { return m_terms[m_centre]; }
  // at() is the sum of the terms (the nodes' rows) times these coefficients.
  std::vector<double> coefficients(double length, double dx, double dy) const;
  const std::vector<std::array<double, 101>> &terms() const { return m_terms; }

private:
  HandErrors m_errors;
  std::vector<std::array<double, 101>> m_terms;
  std::size_t m_centre = 0;
};

// One step of a plan as the evaluation takes it: its response and its amount.
struct EvaluatedStep {
  const StrokeResponse *response = nullptr;
  double amount = 0;
};

// A plan under the errors: its RMS (nm) over seeded draws, their mean and 90th percentile, the
// number of draws, and per sample the 10th and 90th percentiles of the wavefront error (nm,
// piston and focus taken out as the plan's objective does) about the nominal prediction.
struct PlanSpread {
  double expectedRmsNm = 0;
  double p90RmsNm = 0;
  double standardError = 0; // of the expected RMS, relative
  std::size_t draws = 0;
  std::array<double, kFigureSamples> bandLowNm{};
  std::array<double, kFigureSamples> bandHighNm{};
};

// The seed of the draws; fixed, so that a plan reads the same every time.
inline constexpr std::uint64_t kHandErrorSeed = 20261230;

// Draws until the standard error of the mean is at most 1 % (at least 1024, at most 32768);
// nullopt when cancelled. With no errors (or no steps) the nominal RMS, once.
std::optional<PlanSpread> evaluateUnderErrors(const FigureHeights &before,
                                              const std::array<double, kFigureSamples> &target,
                                              double scale, const std::vector<EvaluatedStep> &steps,
                                              const HandErrors &errors,
                                              const std::atomic<bool> *cancel = nullptr);

// The wavefront RMS (nm of the real mirror) of a surface against the target, piston and focus
// free, weighted as the plan's objective.
double planRmsNm(const FigureHeights &surface, const std::array<double, kFigureSamples> &target,
                 double scale);

} // namespace polishsim
