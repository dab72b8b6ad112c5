// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "figure/figure_analysis.h"
#include "journal/project.h"
#include "measure/measured_file.h"
#include "measure/measured_reduction.h"

// The lap constant κ of Preston's law learnt from the journal: the removal of a session is
// κ × (metres slid at nominal pressure), and the program's removal of one cycle of a stroke is
// that sliding, in mirror diameters, weighted by the contact pressure (1 = the load spread evenly
// over the tool) and averaged over the mirror's turning.
namespace polishsim::journal {

// Samples n = 0..100 along the radius; r_n = n · D / 200 mm on the real mirror.
inline constexpr int kRadialSamples = 101;
using RadialArray = std::array<double, kRadialSamples>;

// A knife-edge reading is good to about this much (mm) when the file does not say.
inline constexpr double kDefaultReadingErrorMm = 0.01;
// The pass and average steps (degrees) of the removal of a calibration: the finest sampling.
inline constexpr int kCalibrationStep = 1;

// The rotation-averaged removal of one cycle of the stroke (one period of the harmonic stroke,
// or one run along the drawn stroke) at n = 0..100: the averaged removal along the X diameter
// before smoothing, divided by the number of turned copies; in mirror diameters of sliding at
// nominal pressure.
struct CycleRemoval {
  RadialArray perCycle{};
  std::string problem; // why the stroke cannot be polished with
};
CycleRemoval cycleRemoval(const CandidateStroke &c, int polishStep, int averageStep);

// The depth removed per unit of κ (1 nm/m) by sessions of those strokes, in nm of the real
// mirror of diameter D: Σ minutes × cycles per minute × perCycle × D / 1000.
RadialArray removalPerKappaNm(const std::vector<SessionEntry> &sessions,
                              const std::vector<CycleRemoval> &cycles, double diameterMm);

// A test read back from its embedded file: the measured mirror and its reduced surface.
struct MeasuredTest {
  MeasuredMirror mirror;
  ImportedSurface surface;
  double readingErrorMm = kDefaultReadingErrorMm;
};
struct TestRead {
  std::optional<MeasuredTest> test;
  std::string problem;
};
TestRead readTest(const TestEntry &t);

// One pair of tests with sessions between them, compared like with like: readings of touching
// zones as readings (the change of the readings, zero point and focus free), anything else as
// the change of the reduced surface (piston and focus free). RMS values are of the surface, nm,
// piston and focus removed.
struct PairFit {
  int fromTest = 0; // 1-based place of the test in the journal
  int toTest = 0;
  int sessions = 0;
  bool readings = false;
  double predictedChangeRmsNm = 0;
  double measuredChangeRmsNm = 0;
  double residualRmsNm = 0;
  // The changes along the radius (nm at r_n = n D / 200, piston and focus removed): the reduced
  // surfaces' difference and the model's.
  RadialArray measuredChangeNm{};
  RadialArray predictedChangeNm{};
};

struct Calibration {
  // Absent when the journal cannot give one (problem says why).
  std::optional<double> kappaNmPerM;
  double stdErrNmPerM = 0;
  // 1 − residual² / change², both with piston and focus (zero point and focus) removed.
  double explainedFraction = 0;
  int polishStep = kCalibrationStep;
  int averageStep = kCalibrationStep;
  std::vector<PairFit> pairs;
  std::string problem;
};

// Fits κ by least squares over every pair of successive tests with sessions between them. A
// journal without such a pair, or whose measured change lies within what its tests can show,
// gives no κ and says so.
Calibration calibrate(const Project &p, int polishStep = kCalibrationStep,
                      int averageStep = kCalibrationStep);

// The surface (model heights, mm, n = 0..100) predicted after the sessions recorded since the
// last test and a further one, from that test's reduced surface; the surface of the last test
// itself as before.
struct Prediction {
  std::optional<FigureHeights> before;
  std::optional<FigureHeights> after;
  std::string problem;
};
Prediction predictAfter(const Project &p, const std::optional<SessionEntry> &next,
                        int polishStep = kCalibrationStep, int averageStep = kCalibrationStep);

// Minutes of a stroke that remove depthNm at the stroke's deepest point, given κ and the cycles
// per minute; nullopt when the stroke removes nothing.
std::optional<double> minutesForDepth(const CycleRemoval &c, double kappaNmPerM,
                                      double cyclesPerMinute, double diameterMm, double depthNm);

// The calibration as a JSON object (without version members): kappaNmPerM, kappaStdErr,
// explainedFraction (null without a κ), sampling {E, a}, pairs [{fromTest, toTest, sessions,
// comparedAs, predictedChangeRmsNm, measuredChangeRmsNm, residualRmsNm}] and problem (null when
// a κ was found).
std::string calibrationJson(const Calibration &c);

} // namespace polishsim::journal
