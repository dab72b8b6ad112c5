// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <functional>

#include "common/pressure_table.h"
#include "common/workspace.h"
#include "workbench/load_integrals.h"

// The calculation of new pressure coefficients A and B, row by row, so that the linear pressure
// over the contact region carries the whole load (force = tool area) with its resultant at the
// load point (moment 0). Row k stands for the offset k * 0.005.
namespace polishsim {

// Which form of the calculation runs.
enum class CoefficientForm : std::uint8_t {
  // Mirror and a tool of radius r; each row starts from the values carried over, and the
  // convergence question is asked in cycles 3, 5 and 8.
  Overlap,
  // Two discs of the mirror's size (the lens); each row starts from A = 0, B = 1; no question.
  SameSize,
};

inline constexpr double kMomentTolerance = 0.0000002;

struct CoefficientRun {
  CoefficientForm form = CoefficientForm::Overlap;
  double toolRadius = 0.5;
  std::int16_t kStart = 0;
  std::int16_t kEnd = 10;
  bool mot = true;
  // Total force the rows must carry: the tool area r * r * pi.
  double forceTarget = 0.0;
  // An iteration ends once |M| falls below this.
  double momentTolerance = kMomentTolerance;
};

inline constexpr double kForceTolerance = 0.0002;
inline constexpr int kCycles = 21;
inline constexpr int kIterations = 31;

// Shown when the user stopped a run: the row under way and the rows after it keep their values.
inline constexpr const char *kStoppedMessage = " 計算を中止しました。元の値のままの行: ";
inline constexpr const char *kStoppedMessageEnd = " 以降";

inline constexpr const char *kConvergenceQuestion =
    " 収束しないようです。エラーで終了するかもしれません。続行しますか？";

// Everything the calculation shows or asks while it runs.
class CoefficientObserver {
public:
  virtual ~CoefficientObserver() = default;
  // The convergence question; true to go on.
  virtual bool askContinue() = 0;
  // Row k starts with slope a; provisionalStep is the step shown before the first cycle.
  virtual void rowStarted(int k, double a, double provisionalStep) {
    (void)k, (void)a, (void)provisionalStep;
  }
  // After each evaluation and move of A.
  virtual void iterated(int k, int n, int m, double a, double s, double b, double moment,
                        double force) {
    (void)k, (void)n, (void)m, (void)a, (void)s, (void)b, (void)moment, (void)force;
  }
  // Asked after each evaluation; true ends the run (CoefficientEnd::Stopped).
  virtual bool stopRequested() { return false; }
};

enum class CoefficientEnd : std::uint8_t {
  Completed, // every row from kStart to kEnd was computed
  Declined,  // the convergence question was answered No
  NoForce,   // the integrated force was 0 or not finite: B cannot be rescaled
  Stopped,   // the user asked to stop: the row under way keeps the values it had before
};

struct CoefficientOutcome {
  CoefficientEnd end = CoefficientEnd::Completed;
  int lastRow = -1; // the row being computed when the run ended (-1: none)
};

// Evaluates (M, F) for offset d and coefficients a, b.
using LoadEvaluator = std::function<LoadIntegral(double d, double a, double b)>;

// The step of A for row k (offset d) by the tool radius and the arrangement.
double coefficientStep(CoefficientForm form, int k, double d, double toolRadius, bool mot);

// Runs the calculation into table rows kStart..kEnd (a, b, em, ew); lastIndex is not changed.
CoefficientOutcome runCoefficientCalculation(const CoefficientRun &run, PressureTable &table,
                                             const LoadEvaluator &evaluate,
                                             CoefficientObserver &observer);

// The headless evaluator of a run: overlapLoad or lensLoad without drawing.
LoadEvaluator headlessEvaluator(const CoefficientRun &run);

// Button "ＡＢ計算": rows Text18..Text5 for the tool radius of Text17 and the arrangement of
// Option1, shown on the labels and the canvas, into ws.pressure.
void calculatePressureParameters(Workspace &ws);
// Button "Ａ，Ｂ　計算": the same rows for a tool of the mirror's size.
void calculateSameSizeParameters(Workspace &ws);
// Button "Ａ，Ｂ クリア": a and b of every row to 0.
void clearPressureParameters(Workspace &ws);
// Button "Command4": the preset offset, A and B of Text4's row into Text1, Text2 and Text3.
void loadLensPresets(Workspace &ws);

} // namespace polishsim
