#include "pressure/pressure_calc.h"

#include <cmath>
#include <string>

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

// Shows the run's progress on the labels and the canvas, and asks the question.
class WindowObserver final : public CoefficientObserver {
public:
  explicit WindowObserver(Workspace &ws) : m_ws(ws) {}

  bool askContinue() override { return m_ws.ui.askYesNo(kConvergenceQuestion); }

  void rowStarted(int k, double a, double provisionalStep) override {
    m_ws.main.setText(Main::Label7, formatPattern(k, "000"));
    m_ws.main.setText(Main::Label1, formatPattern(a, kLabelPattern));
    m_ws.main.setText(Main::Label2, formatPattern(provisionalStep, kLabelPattern));
  }

  void iterated(int k, int n, int m, double a, double s, double b, double moment,
                double force) override {
    Form &f = m_ws.main;
    f.setText(Main::Label1, formatPattern(a, kLabelPattern));
    f.setText(Main::Label2, formatPattern(s, kLabelPattern));
    f.setText(Main::Label3, formatPattern(b, kLabelPattern));
    f.setText(Main::Label4, formatPattern(moment, kLabelPattern));
    RasterCanvas &c = m_ws.canvas;
    using namespace layout;
    c.fillRect(kCoefficientAreaLeft, 0, c.width() - 1, c.height() - 1, kBlack);
    drawText(c, kCoefficientIndexText, formatPattern(k, "0"), kGreen);
    drawText(c, kCoefficientRowText, formatPattern(n, "0"), kGreen);
    drawText(c, kCoefficientStepText, formatPattern(m, "0"), kGreen);
    drawText(c, kCoefficientMomentText, formatPattern(moment, "00.000000000"), kGreen);
    drawText(c, kCoefficientForceText, formatPattern(force, "00.000000000"), kGreen);
    m_ws.ui.pump();
  }

private:
  static constexpr const char *kLabelPattern = "000.000000000000000";
  Workspace &m_ws;
};

void reportEnd(Workspace &ws, const CoefficientOutcome &outcome) {
  if (outcome.end == CoefficientEnd::NoForce) {
    ws.ui.message(kNoForceMessage + formatInteger(outcome.lastRow));
  }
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
  WindowObserver observer(ws);
  const CoefficientOutcome outcome = runCoefficientCalculation(
      run, ws.pressure,
      [&ws, r](double d, double a, double b) {
        return integrateOverlapLoad(ws, kMirrorRadius, r, d, a, b);
      },
      observer);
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
  WindowObserver observer(ws);
  const CoefficientOutcome outcome = runCoefficientCalculation(
      run, ws.pressure,
      [&ws](double d, double a, double b) { return integrateLensLoad(ws, d, a, b); }, observer);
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
