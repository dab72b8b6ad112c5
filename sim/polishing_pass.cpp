#include "sim/polishing_pass.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/constants.h"
#include "common/main_controls.h"
#include "common/numbers.h"
#include "common/stroke_controls.h"
#include "pressure/pressure_at_point.h"
#include "pressure/pressure_lookup.h"
#include "sim/fast_pass.h"
#include "sim/result_views.h"

namespace polishsim {
namespace {

using PressureRoutine = double (*)(const PressureInputs &, double, double, double, double);

PressureRoutine pressureRoutineFor(const SweepSetup &setup) {
  if (setup.mot) {
    return setup.sameSize ? pressureMotSameSize : pressureMotSmallTool;
  }
  return setup.sameSize ? pressureTotSameSize : pressureTotSmallTool;
}

int lastSegment(const StrokePath &path) { return std::min<int>(path.BL_END, kStrokeLastIndex); }

// Sweeps one step unless its position or length is not a finite number: such a step cannot
// put any point under the tool, and its length must not reach the grid.
bool sweepStep(const SweepKernel kernel, GridArray &removal, const SweepSetup &setup,
               StrokePoint previous, StrokePoint current, std::int16_t &outOfRange) {
  const double d = std::hypot(current.x - previous.x, current.y - previous.y);
  if (!std::isfinite(current.x) || !std::isfinite(current.y) || !std::isfinite(d)) {
    return true;
  }
  return kernel(removal, setup, current.x, current.y, d, outOfRange);
}

} // namespace

bool sweepPlain(GridArray &removal, const SweepSetup &setup, double X, double Y, double d,
                std::int16_t &outOfRange) {
  const PressureRoutine routine = pressureRoutineFor(setup);
  static const PressureTable kEmptyTable{};
  const PressureInputs inputs{setup.table != nullptr ? *setup.table : kEmptyTable, setup.toolr,
                              outOfRange};
  for (int i = -kGridHalf; i <= kGridHalf; ++i) {
    const double x = i * kGridPitch;
    for (int j = -kGridHalf; j <= kGridHalf; ++j) {
      const double y = j * kGridPitch;
      const bool contact =
          setup.mot ? inContactMot(setup.toolr, X, Y, x, y) : inContactTot(setup.toolr, X, Y, x, y);
      if (contact) {
        if (!setup.pressure) {
          removal.at(i, j) += d;
        } else {
          const double p = routine(inputs, X, Y, x, y);
          removal.at(i, j) += p * d;
        }
      }
      if (outOfRange == 1) {
        return false;
      }
    }
  }
  return true;
}

PassSettings readPassSettings(const Workspace &ws) {
  PassSettings s;
  s.harmonic = readHarmonicStroke(ws.main);
  s.toolr = ws.main.number(Main::Text17);
  s.polishStep = readInt16(ws.main.text(Main::Text9));
  s.userStroke = ws.main.checked(Main::Check2);
  s.mot = ws.main.checked(Main::Option1);
  s.pressure = ws.main.checked(Main::Check1);
  s.clearEachTime = ws.main.checked(Main::Check4);
  s.moveStepValue = ws.stroke.number(StrokeCtl::Text1);
  return s;
}

std::string checkPassSettings(const Workspace &ws, const PassSettings &s) {
  if (!s.userStroke) {
    // A step of 0 would repeat the angle 0 for ever; a negative one makes no step at all.
    return s.polishStep >= 1 ? std::string() : std::string(kBadPolishStepMessage);
  }
  if (!(s.moveStepValue >= 0.0)) {
    return kBadMoveStepMessage;
  }
  // Bound the walk: each step sweeps the whole grid.
  const double step = strokeStepLength(s.moveStepValue);
  long total = 0;
  for (int k = 1; k <= lastSegment(ws.strokePath); ++k) {
    const SegmentWalk walk = walkSegment(ws.strokePath, k, step);
    if (!std::isfinite(walk.length)) {
      total += 1;
      continue;
    }
    if (!(walk.q <= kMaxSegmentSteps)) {
      return kMoveStepTooSmallMessage;
    }
    total += walk.n;
    if (total > kMaxStrokeSteps) {
      return kMoveStepTooSmallMessage;
    }
  }
  return {};
}

std::string passCountText(std::int16_t passCount) {
  return passCount == 0 ? std::string("空") : formatPattern(passCount, "00");
}

void clearPolishing(Workspace &ws) {
  ws.grid.removal.fill(0.0);
  ws.grid.averagedRemoval.fill(0.0);
  ws.main.setText(Main::Label20, "空");
  ws.grid.passCount = 0;
  drawStrokeTrack(ws);
}

bool polishingPass(Workspace &ws, const PassSettings &settings, SweepKernel kernel) {
  SweepSetup setup;
  setup.mot = settings.mot;
  setup.pressure = settings.pressure;
  setup.sameSize = settings.toolr == kMirrorRadius;
  setup.toolr = settings.toolr;
  setup.table = &ws.pressure;
  GridArray &removal = ws.grid.removal;
  // Only this pass's lookups may end it.
  ws.outOfRange = 0;

  ws.progressStart(360);
  bool completed = true;
  if (!settings.userStroke) {
    // One lap: s = 0, E, 2E, ... up to 360 degrees.
    const int e = settings.polishStep;
    StrokePoint previous{};
    for (int s = 0; s <= 360 && completed; s += e) {
      ws.progressValue(s);
      const StrokePoint current = strokePosition(settings.harmonic, s);
      if (s > 0) {
        completed = sweepStep(kernel, removal, setup, previous, current, ws.outOfRange);
      }
      previous = current;
    }
  } else {
    // One lap per segment of the drawn stroke.
    const double step = strokeStepLength(settings.moveStepValue);
    const int last = lastSegment(ws.strokePath);
    for (int k = 1; k <= last && completed; ++k) {
      ws.progressMaximum(360);
      const SegmentWalk walk = walkSegment(ws.strokePath, k, step);
      if (walk.n > 0) {
        ws.progressMaximum(walk.n);
      }
      ws.canvas.fillRect(5, 5, 45, 15, kBlack);
      ws.canvas.text(5, 5, formatInteger(k) + "/" + formatInteger(ws.strokePath.BL_END), kGreen,
                     9.0);
      StrokePoint previous{};
      for (int s = 0; s <= walk.n && completed; ++s) {
        ws.progressValue(s);
        const StrokePoint current = walk.position(s);
        if (s > 0) {
          completed = sweepStep(kernel, removal, setup, previous, current, ws.outOfRange);
        }
        previous = current;
      }
    }
  }

  if (!completed) {
    ws.ui.message(std::string(kOutOfTableMessage) +
                  formatPattern(ws.pressure.lastIndex / 200.0, "0.000"));
    ws.outOfRange = 0;
    ws.progressHide();
    return false;
  }
  paintRemovalPicture(ws);
  ws.progressHide();
  return true;
}

bool runPolishing(Workspace &ws) { return runPolishing(ws, sweepFast); }

bool runPolishing(Workspace &ws, SweepKernel kernel) {
  const PassSettings settings = readPassSettings(ws);
  ws.toolr = settings.toolr;
  if (const std::string problem = checkPassSettings(ws, settings); !problem.empty()) {
    ws.ui.message(problem);
    return false;
  }
  if (selectPressureTable(ws) == 0) {
    ws.ui.message(kNoPressureDataMessage);
    return false;
  }
  if (settings.clearEachTime) {
    clearPolishing(ws);
  }
  drawStrokeTrack(ws);
  const GridArray before = ws.grid.removal;
  polishingPass(ws, settings, kernel);
  // The full-circle average adds up to 360 turned copies: every value must stay finite there.
  constexpr double kLargestRemoval = std::numeric_limits<double>::max() / 1024;
  const bool finite =
      std::all_of(ws.grid.removal.values.begin(), ws.grid.removal.values.end(),
                  [](double v) { return std::isfinite(v) && std::fabs(v) <= kLargestRemoval; });
  if (!finite) {
    ws.grid.removal = before;
    drawStrokeTrack(ws);
    ws.ui.message(kRemovalNotFiniteMessage);
    return false;
  }
  drawStrokeTrack(ws);
  // The counter stops at the largest 16-bit value instead of wrapping round.
  if (ws.grid.passCount < std::numeric_limits<std::int16_t>::max()) {
    ++ws.grid.passCount;
  }
  ws.main.setText(Main::Label20, formatPattern(ws.grid.passCount, "00"));
  return true;
}

} // namespace polishsim
