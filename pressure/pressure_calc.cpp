// SPDX-License-Identifier: GPL-3.0-or-later

#include "pressure/pressure_calc.h"

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "common/constants.h"
#include "common/layout_drawing.h"
#include "common/numbers.h"

namespace polishsim {
namespace {

constexpr double kRowPitch = 0.005;
// Rows beyond this one start from B = 230 whatever the previous row gave.
constexpr int kRestartRow = 97;
constexpr double kRestartB = 230.0;

constexpr const char *kNoForceMessage =
    " 全荷重が 0 になったため、B を求められません。計算を中止します。 行 ";

struct TotStep {
  double radius;
  int fromRow; // the step applies for k > fromRow
  double step;
};

constexpr TotStep kTotSteps[] = {
    {0.20, 32, -90.0}, {0.25, 34, -80.0},  {0.30, 44, -80.0},
    {0.35, 59, -80.0}, {0.40, 74, -180.0}, {0.45, 84, -180.0},
};

// Shows the run's progress on the labels and the canvas, and asks the question. The window can
// show a few states a second of the thousands of evaluations, so only those are drawn: the
// latest state whenever the window is about to repaint, before the question and at the end.
// Every evaluation redraws the whole plot area and every iteration the whole counter area, so
// the canvas and the labels end exactly as drawing each one would leave them.
class WindowObserver final : public CoefficientObserver {
public:
  // Draws one evaluation (the plot and Label3..Label6) as the integrators of the window do.
  using DrawEvaluation = std::function<void(double d, double a, double b)>;

  WindowObserver(Workspace &ws, DrawEvaluation draw) : m_ws(ws), m_draw(std::move(draw)) {}

  bool askContinue() override {
    flush();
    return m_ws.ui.askYesNo(kConvergenceQuestion);
  }

  void rowStarted(int k, double a, double provisionalStep) override {
    setLabel(Main::Label7, k, "000");
    setLabel(Main::Label1, a, kLabelPattern);
    setLabel(Main::Label2, provisionalStep, kLabelPattern);
  }

  // The evaluator's result, before iterated() reports the move of A it led to.
  void evaluated(double d, double a, double b, const LoadIntegral &e) {
    m_evaluation = Evaluation{d, a, b};
    setLabel(Main::Label3, a, "000.000000");
    setLabel(Main::Label4, b, "000.000000");
    setLabel(Main::Label5, e.moment * 1000, kLabelPattern);
    setLabel(Main::Label6, e.force, kLabelPattern);
  }

  void iterated(int k, int n, int m, double a, double s, double b, double moment,
                double force) override {
    setLabel(Main::Label1, a, kLabelPattern);
    setLabel(Main::Label2, s, kLabelPattern);
    setLabel(Main::Label3, b, kLabelPattern);
    setLabel(Main::Label4, moment, kLabelPattern);
    m_counters = Counters{k, n, m, moment, force};
    if (m_ws.ui.repaintDue()) {
      flush();
    }
    m_ws.ui.pump();
  }

  bool stopRequested() override { return m_ws.ui.stopRequested(); }

  // Draws what has not been drawn yet.
  void flush() {
    if (m_evaluation) {
      m_draw(m_evaluation->d, m_evaluation->a, m_evaluation->b);
    }
    if (m_counters) {
      const Counters &c = *m_counters;
      RasterCanvas &canvas = m_ws.canvas;
      using namespace layout;
      canvas.fillRect(kCoefficientAreaLeft, 0, canvas.width() - 1, canvas.height() - 1, kBlack);
      drawText(canvas, kCoefficientIndexText, formatPattern(c.k, "0"), kGreen);
      drawText(canvas, kCoefficientRowText, formatPattern(c.n, "0"), kGreen);
      drawText(canvas, kCoefficientStepText, formatPattern(c.m, "0"), kGreen);
      drawText(canvas, kCoefficientMomentText, formatPattern(c.moment, "00.000000000"), kGreen);
      drawText(canvas, kCoefficientForceText, formatPattern(c.force, "00.000000000"), kGreen);
    }
    for (std::size_t l = 0; l < m_labels.size(); ++l) {
      if (m_labels[l]) {
        m_ws.main.setText(kLabels[l], formatPattern(m_labels[l]->value, m_labels[l]->pattern));
      }
    }
    m_evaluation.reset();
    m_counters.reset();
    m_labels.fill(std::nullopt);
  }

private:
  static constexpr const char *kLabelPattern = "000.000000000000000";
  static constexpr Main kLabels[] = {Main::Label1, Main::Label2, Main::Label3, Main::Label4,
                                     Main::Label5, Main::Label6, Main::Label7};

  struct Evaluation {
    double d, a, b;
  };
  struct Counters {
    int k, n, m;
    double moment, force;
  };
  // The last text a label was given, kept as its number and pattern until it is shown.
  struct LabelText {
    double value;
    const char *pattern;
  };

  void setLabel(Main label, double value, const char *pattern) {
    for (std::size_t l = 0; l < m_labels.size(); ++l) {
      if (kLabels[l] == label) {
        m_labels[l] = LabelText{value, pattern};
      }
    }
  }

  Workspace &m_ws;
  DrawEvaluation m_draw;
  std::optional<Evaluation> m_evaluation;
  std::optional<Counters> m_counters;
  std::array<std::optional<LabelText>, std::size(kLabels)> m_labels{};
};

void reportEnd(Workspace &ws, const CoefficientOutcome &outcome) {
  if (outcome.end == CoefficientEnd::NoForce) {
    ws.ui.message(kNoForceMessage + formatInteger(outcome.lastRow));
  } else if (outcome.end == CoefficientEnd::Stopped) {
    ws.ui.message(std::string(kStoppedMessage) + formatInteger(outcome.lastRow) +
                  kStoppedMessageEnd);
  }
}

// A run from the window: the evaluations without drawing, shown through the observer.
CoefficientOutcome runFromWindow(Workspace &ws, const CoefficientRun &run,
                                 const WindowObserver::DrawEvaluation &draw) {
  WindowObserver observer(ws, draw);
  const LoadEvaluator headless = headlessEvaluator(run);
  const CoefficientOutcome outcome = runCoefficientCalculation(
      run, ws.pressure,
      [&](double d, double a, double b) {
        const LoadIntegral e = headless(d, a, b);
        observer.evaluated(d, a, b, e);
        return e;
      },
      observer);
  observer.flush();
  return outcome;
}

} // namespace

double coefficientStep(CoefficientForm form, int k, double d, double toolRadius, bool mot) {
  double s = -1.0;
  if (d > 0.25)
    s = -3.5;
  if (d > 0.35)
    s = -18.5;
  if (d > 0.45)
    s = -98.5;
  if (d > 0.47)
    s = -398.5;
  if (d > 0.48)
    s = -90.5;
  if (form == CoefficientForm::SameSize) {
    return s;
  }
  if (k > 67)
    s = -12.0;
  if (k >= 74)
    s = -30.0;
  if (mot) {
    if ((toolRadius == 0.35 || toolRadius == 0.40 || toolRadius == 0.45) && k > 59) {
      s = -80.0;
    }
  } else {
    for (const TotStep &t : kTotSteps) {
      if (toolRadius == t.radius && k > t.fromRow) {
        s = t.step;
      }
    }
  }
  return s;
}

CoefficientOutcome runCoefficientCalculation(const CoefficientRun &run, PressureTable &table,
                                             const LoadEvaluator &evaluate,
                                             CoefficientObserver &observer) {
  CoefficientOutcome outcome;
  const bool sameSize = run.form == CoefficientForm::SameSize;
  double aNext = 0.0;
  double bNext = 1.0;
  // 16-bit row counter, as the boxes give it; the table has rows 0..100 only.
  for (int k = run.kStart; k <= run.kEnd; ++k) {
    outcome.lastRow = k;
    if (k < 0 || k >= kPressureRows) {
      continue;
    }
    const auto row = static_cast<std::size_t>(k);
    double b = sameSize ? 1.0 : bNext;
    const double d = k * kRowPitch;
    if (k > kRestartRow) {
      b = kRestartB;
    }
    const double target = run.forceTarget;
    double a = sameSize ? 0.0 : aNext;
    // What the row held before, for a stop in the middle of it.
    const double before[4] = {table.a[row], table.b[row], table.em[row], table.ew[row]};
    observer.rowStarted(k, a, d > 0.25 ? -0.5 : -1.0);
    for (int n = 0; n < kCycles; ++n) {
      if (!sameSize && (n == 3 || n == 5 || n == 8) && !observer.askContinue()) {
        outcome.end = CoefficientEnd::Declined;
        return outcome;
      }
      double s = coefficientStep(run.form, k, d, run.toolRadius, run.mot);
      LoadIntegral e;
      for (int m = 0; m < kIterations; ++m) {
        e = evaluate(d, a, b);
        if (e.moment > 0) {
          a = a + s;
        } else {
          s = s / 2;
          a = a - s;
        }
        observer.iterated(k, n, m, a, s, b, e.moment, e.force);
        if (observer.stopRequested()) {
          table.a[row] = before[0];
          table.b[row] = before[1];
          table.em[row] = before[2];
          table.ew[row] = before[3];
          outcome.end = CoefficientEnd::Stopped;
          return outcome;
        }
        if (std::fabs(e.moment) < run.momentTolerance) {
          break;
        }
      }
      table.a[row] = a;
      table.b[row] = b;
      table.em[row] = e.moment;
      table.ew[row] = e.force - target;
      if (std::fabs(e.force - target) < kForceTolerance) {
        break;
      }
      // B is rescaled so the next cycle carries the target force; a zero or non-finite force
      // leaves no defined scale, so the run stops with the rows stored so far.
      const double rescaled = target * b / e.force;
      if (e.force == 0.0 || !std::isfinite(e.force) || !std::isfinite(rescaled)) {
        outcome.end = CoefficientEnd::NoForce;
        return outcome;
      }
      b = rescaled;
      aNext = a;
      bNext = b;
    }
  }
  return outcome;
}

LoadEvaluator headlessEvaluator(const CoefficientRun &run) {
  if (run.form == CoefficientForm::SameSize) {
    return [](double d, double a, double b) { return lensLoad(d, a, b); };
  }
  const double r = run.toolRadius;
  const bool mot = run.mot;
  return [r, mot](double d, double a, double b) {
    return overlapLoad(kMirrorRadius, r, d, a, b, mot);
  };
}

void calculatePressureParameters(Workspace &ws) {
  CoefficientRun run;
  run.form = CoefficientForm::Overlap;
  run.toolRadius = ws.main.number(Main::Text17);
  run.kStart = readInt16(ws.main.text(Main::Text18));
  run.kEnd = readInt16(ws.main.text(Main::Text5));
  run.mot = ws.main.checked(Main::Option1);
  run.forceTarget = run.toolRadius * run.toolRadius * kPi;
  const double r = run.toolRadius;
  const CoefficientOutcome outcome = runFromWindow(ws, run, [&ws, r](double d, double a, double b) {
    integrateOverlapLoad(ws, kMirrorRadius, r, d, a, b);
  });
  reportEnd(ws, outcome);
}

void calculateSameSizeParameters(Workspace &ws) {
  CoefficientRun run;
  run.form = CoefficientForm::SameSize;
  run.toolRadius = kMirrorRadius;
  run.kStart = readInt16(ws.main.text(Main::Text18));
  run.kEnd = readInt16(ws.main.text(Main::Text5));
  run.mot = ws.main.checked(Main::Option1);
  run.forceTarget = kMirrorRadius * kMirrorRadius * kPi;
  const CoefficientOutcome outcome = runFromWindow(
      ws, run, [&ws](double d, double a, double b) { integrateLensLoad(ws, d, a, b); });
  reportEnd(ws, outcome);
}

void clearPressureParameters(Workspace &ws) {
  ws.pressure.a.fill(0.0);
  ws.pressure.b.fill(0.0);
}

void loadLensPresets(Workspace &ws) {
  struct Preset {
    int k;
    double offset;
    double a;
    double b;
  };
  static constexpr Preset kPresets[] = {
      {5, 0.05, -0.475979, 1.292863},     {10, 0.1, -1.144342, 1.657929},
      {15, 0.15, -2.085991, 2.11632},     {20, 0.2, -3.421712, 2.698606},
      {25, 0.25, -5.579031, 3.511993},    {30, 0.3, -9.944975, 4.850485},
      {35, 0.35, -20.60898, 7.36886},     {40, 0.4, -56.5568, 13.2871},
      {45, 0.45, -317.171929, 36.566535},
  };
  int k = readInt16(ws.main.text(Main::Text4));
  if (k == 0) {
    ws.main.setText(Main::Text4, "5");
    k = 5;
  }
  for (const Preset &p : kPresets) {
    if (p.k == k) {
      ws.main.setText(Main::Text1, formatGeneral(p.offset));
      ws.main.setText(Main::Text2, formatGeneral(p.a));
      ws.main.setText(Main::Text3, formatGeneral(p.b));
      return;
    }
  }
}

} // namespace polishsim
