#include "sim/fast_pass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "common/constants.h"
#include "common/numbers.h"
#include "pressure/pressure_at_point.h"
#include "pressure/pressure_lookup.h"
#include "sim/stroke_motion.h"

namespace polishsim {
namespace {

// The pressure routines' own figures. Every decision taken here (the gates, the table row,
// the tool lying wholly on the mirror) repeats the routine's expression exactly, so it falls
// the same way.
constexpr double kMirrorGate = 0.504;
constexpr double kLowerRadiusSameSize = 0.5;

double distance(double x, double y) { return std::sqrt(x * x + y * y); }

// Direction of (u, v) as the routines take it: atan(v / u), plus pi for u < 0; pi/2 straight
// up, 3 pi/2 straight down and for the zero vector.
double directionAngle(double u, double v) {
  if (u != 0) {
    double angle = std::atan(v / u);
    if (u < 0) {
      angle += kPi;
    }
    return angle;
  }
  if (v > 0) {
    return kPi / 2;
  }
  return 3 * kPi / 2;
}

// The routines add kPi, slightly less than a half turn, to the angle of a vector pointing left,
// so such a vector counts as turned clockwise by this much; turning the unit vector of the
// stroke position the other way reproduces that in the dot product.
const double kHalfTurnShortfall =
    static_cast<double>(3.141592653589793238462643383279502884L - static_cast<long double>(kPi));

// Bound of the difference between the dot product and the routines' trigonometric projection,
// per unit of length of the vectors (measured below 8e-16).
constexpr double kProjectionError = 2e-15;
// Largest relative error a pressure from the dot product may carry. Points nearer a cut-off
// (x = 0, P = 0) than that allows are handed to the pressure routine itself.
constexpr double kPressureRelError = 5e-13;

using PressureRoutine = double (*)(const PressureInputs &, double, double, double, double);

PressureRoutine routineFor(const SweepSetup &setup) {
  if (setup.mot) {
    return setup.sameSize ? pressureMotSameSize : pressureMotSmallTool;
  }
  return setup.sameSize ? pressureTotSameSize : pressureTotSmallTool;
}

// A run of grid indices lo..hi along one grid line (empty when lo > hi).
struct Span {
  int lo = 0;
  int hi = -1;
};

Span intersect(Span a, Span b) { return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; }

// The indices k (-100..100) of the grid points of one grid line inside a disc: estimated from
// the disc's centre and half chord on that line (mirror units), then settled by the exact test
// `inside`, which holds on one unbroken run of k.
template <class Inside> Span fitSpan(double centre, double halfChord, Inside inside) {
  double loD = std::ceil((centre - halfChord) / kGridPitch);
  double hiD = std::floor((centre + halfChord) / kGridPitch);
  loD = std::isnan(loD) ? kGridHalf + 1.0 : std::clamp(loD, -kGridHalf - 0.0, kGridHalf + 1.0);
  hiD = std::isnan(hiD) ? -kGridHalf - 1.0 : std::clamp(hiD, -kGridHalf - 1.0, kGridHalf + 0.0);
  Span s{static_cast<int>(loD), static_cast<int>(hiD)};
  while (s.lo > -kGridHalf && inside(s.lo - 1)) {
    --s.lo;
  }
  while (s.hi < kGridHalf && inside(s.hi + 1)) {
    ++s.hi;
  }
  while (s.lo <= s.hi && !inside(s.lo)) {
    ++s.lo;
  }
  while (s.hi >= s.lo && !inside(s.hi)) {
    --s.hi;
  }
  return s;
}

// Half chord of a disc of radius r on a line at distance t from its centre (0 when none).
double halfChord(double r, double t) {
  if (!(r > 0)) {
    return 0.0;
  }
  const double h2 = r * r - t * t;
  return h2 > 0 ? std::sqrt(h2) : 0.0;
}

// For each grid line j, the grid points i that pass the routines' gate of the mirror disc.
const std::array<Span, kGridSize> &mirrorGateSpans() {
  static const std::array<Span, kGridSize> spans = [] {
    std::array<Span, kGridSize> s{};
    for (int j = -kGridHalf; j <= kGridHalf; ++j) {
      const double y = j * kGridPitch;
      s[static_cast<std::size_t>(j + kGridHalf)] =
          fitSpan(0.0, halfChord(kMirrorGate, y),
                  [y](int i) { return distance(i * kGridPitch, y) <= kMirrorGate; });
    }
    return s;
  }();
  return spans;
}

// How the pressure of one step is obtained.
enum class StepKind {
  NoPressure, // the step length itself
  Uniform,    // the tool lies wholly on the mirror: pressure 1 under it
  Linear,     // one table row: P = A x + B with x from the dot product
  Exact,      // every point through the pressure routine, in the plain order (the step meets
              // the end of the table, or something the fast forms do not cover)
};

// Everything about one step that does not depend on the grid point.
struct Step {
  const SweepSetup *setup = nullptr;
  PressureRoutine routine = nullptr;
  const PressureTable *table = nullptr;
  double X = 0.0;
  double Y = 0.0;
  double d = 0.0;
  StepKind kind = StepKind::NoPressure;
  // Contact disc: centre and radius as inContactMot / inContactTot see it.
  double contactX = 0.0;
  double contactY = 0.0;
  double contactR = 0.0;
  // The routine's second gate: the disc of the lower body around the tool's centre.
  double gateR = 0.0;
  // Linear: the lower disc's radius, the row's coefficients and the cut-off margins.
  double lowerR = 0.0;
  double a = 0.0;
  double b = 0.0;
  double xMargin = 0.0;
  double pAccept = 0.0;
  double pReject = 0.0;
  // Unit vector of the stroke position as the routines' sines and cosines give it, for points
  // with positive x and (turned by the kPi shortfall) negative x.
  double cosS = 0.0;
  double sinS = 0.0;
  double cosSNeg = 0.0;
  double sinSNeg = 0.0;
  // The bracket of the projection for a point with x = 0 exactly, straight up and down.
  double bracketUp = 0.0;
  double bracketDown = 0.0;
  // The point (-100, -100) was already handled (an outOfRange flag left set on entry).
  bool skipFirst = false;

  bool inContact(double x, double y) const {
    return setup->mot ? inContactMot(setup->toolr, X, Y, x, y)
                      : inContactTot(setup->toolr, X, Y, x, y);
  }

  // The routine's second gate, in the routine's own expression.
  bool inGate(double rx, double ry) const {
    if (setup->mot) {
      return distance(X + rx, Y + ry) <= gateR;
    }
    if (setup->sameSize) {
      return distance(X - rx, Y - ry) <= gateR;
    }
    return distance(rx - X, ry - Y) <= gateR;
  }
};

// The grid points of line j (y = j * pitch) under the tool.
Span contactSpanOfLine(const Step &st, int j) {
  const double y = j * kGridPitch;
  return fitSpan(st.contactX, halfChord(st.contactR, y - st.contactY),
                 [&st, y](int i) { return st.inContact(i * kGridPitch, y); });
}

// The grid points of column i (x = i * pitch) under the tool.
Span contactSpanOfColumn(const Step &st, int i) {
  const double x = i * kGridPitch;
  return fitSpan(st.contactY, halfChord(st.contactR, x - st.contactX),
                 [&st, x](int j) { return st.inContact(x, j * kGridPitch); });
}

// Pressure-weighted additions along line j, points lo..hi (all in contact and through both
// gates), with the pressure from the dot product wherever it is safely away from a cut-off.
template <bool Mot> void addLinearLine(const Step &st, int j, Span span, double *line) {
  const double y = j * kGridPitch;
  const double cy = Mot ? st.Y + y : y;
  std::int16_t localFlag = 0;
  const PressureInputs inputs{*st.table, st.setup->toolr, localFlag};
  for (int i = span.lo; i <= span.hi; ++i) {
    const double rx = i * kGridPitch;
    const double cx = Mot ? st.X + rx : rx;
    double proj;
    if (cx > 0) {
      proj = cx * st.cosS + cy * st.sinS;
    } else if (cx < 0) {
      proj = cx * st.cosSNeg + cy * st.sinSNeg;
    } else {
      proj = std::sqrt(cx * cx + cy * cy) * (cy > 0 ? st.bracketUp : st.bracketDown);
    }
    const double x = st.lowerR - proj;
    double p;
    if (x > st.xMargin) {
      p = st.a * x + st.b;
      if (!(p >= st.pAccept)) {
        if (p < st.pReject) {
          continue;
        }
        p = st.routine(inputs, st.X, st.Y, rx, y);
      }
    } else if (x < -st.xMargin) {
      continue;
    } else {
      p = st.routine(inputs, st.X, st.Y, rx, y);
    }
    line[i] += p * st.d;
  }
}

// One line of the fast forms.
void sweepLine(const Step &st, int j, GridArray &removal) {
  Span span = contactSpanOfLine(st, j);
  if (st.skipFirst && j == -kGridHalf) {
    span.lo = std::max(span.lo, -kGridHalf + 1);
  }
  if (span.lo > span.hi) {
    return;
  }
  double *line = &removal.at(0, j);
  if (st.kind == StepKind::NoPressure) {
    for (int i = span.lo; i <= span.hi; ++i) {
      line[i] += st.d;
    }
    return;
  }
  span = intersect(span, mirrorGateSpans()[static_cast<std::size_t>(j + kGridHalf)]);
  if (span.lo > span.hi) {
    return;
  }
  const double y = j * kGridPitch;
  const double gateX = st.setup->mot ? -st.X : st.X;
  const double gateY = st.setup->mot ? -st.Y : st.Y;
  span = intersect(span, fitSpan(gateX, halfChord(st.gateR, y - gateY),
                                 [&st, y](int i) { return st.inGate(i * kGridPitch, y); }));
  if (span.lo > span.hi) {
    return;
  }
  if (st.kind == StepKind::Uniform) {
    for (int i = span.lo; i <= span.hi; ++i) {
      line[i] += 1.0 * st.d;
    }
  } else if (st.setup->mot) {
    addLinearLine<true>(st, j, span, line);
  } else {
    addLinearLine<false>(st, j, span, line);
  }
}

// The plain order, i outer and j inner, every point in contact through the pressure routine,
// ending at the first point whose lookup goes beyond the table.
bool sweepExact(const Step &st, GridArray &removal, std::int16_t &outOfRange) {
  const PressureInputs inputs{*st.table, st.setup->toolr, outOfRange};
  for (int i = -kGridHalf; i <= kGridHalf; ++i) {
    const double x = i * kGridPitch;
    Span span = contactSpanOfColumn(st, i);
    if (st.skipFirst && i == -kGridHalf) {
      span.lo = std::max(span.lo, -kGridHalf + 1);
    }
    for (int j = span.lo; j <= span.hi; ++j) {
      const double p = st.routine(inputs, st.X, st.Y, x, j * kGridPitch);
      removal.at(i, j) += p * st.d;
      if (outOfRange == 1) {
        return false;
      }
    }
  }
  return true;
}

// Chooses how this step's pressure is obtained and hoists what the grid points share.
void preparePressure(Step &st) {
  const SweepSetup &setup = *st.setup;
  st.kind = StepKind::Exact;
  if (!std::isfinite(st.d)) {
    // A zero pressure times an infinite step is not zero: leave it to the plain order.
    return;
  }
  double offset = 0.0;
  if (setup.mot) {
    st.gateR = setup.sameSize ? kMirrorGate : setup.toolr;
    st.lowerR = setup.sameSize ? kLowerRadiusSameSize : setup.toolr;
    offset = distance(st.X, st.Y);
  } else if (setup.sameSize) {
    st.gateR = kLowerRadiusSameSize;
    st.lowerR = kLowerRadiusSameSize;
    offset = distance(st.X, st.Y);
  } else {
    st.gateR = setup.toolr;
    st.lowerR = kMirrorRadius;
    const double centreDistance = distance(st.X, st.Y);
    if (centreDistance + setup.toolr <= kMirrorRadius) {
      st.kind = StepKind::Uniform;
      return;
    }
    offset = std::abs(centreDistance - (kMirrorRadius - setup.toolr));
  }

  // The row of this step, checked against the lookup itself at x = 0 and x = 1.
  std::int16_t probeFlag = 0;
  const double atZero = pressureLookup(offset, 0.0, *st.table, probeFlag);
  if (probeFlag != 0) {
    return; // beyond the table: the pass ends at the first point that reaches the lookup
  }
  const std::int16_t row = toInt16(offset / kGridPitch);
  if (row < 0 || row >= kPressureRows) {
    return;
  }
  st.a = st.table->a[static_cast<std::size_t>(row)];
  st.b = st.table->b[static_cast<std::size_t>(row)];
  const double atOne = pressureLookup(offset, 1.0, *st.table, probeFlag);
  const double expectZero = st.b < 0 ? 0.0 : st.b;
  const double expectOne = st.a * 1.0 + st.b < 0 ? 0.0 : st.a * 1.0 + st.b;
  if (probeFlag != 0 || atZero != expectZero || atOne != expectOne) {
    return;
  }

  const double phiS = directionAngle(st.X, st.Y);
  st.sinS = std::sin(phiS);
  st.cosS = std::cos(phiS);
  st.cosSNeg = st.cosS - st.sinS * kHalfTurnShortfall;
  st.sinSNeg = st.sinS + st.cosS * kHalfTurnShortfall;
  st.bracketUp = st.sinS * std::sin(kPi / 2) + st.cosS * std::cos(kPi / 2);
  st.bracketDown = st.sinS * std::sin(3 * kPi / 2) + st.cosS * std::cos(3 * kPi / 2);

  // The projected vector is at most the gate's radius long (MOT: from the tool's centre;
  // TOT: from the mirror's centre).
  const double longest = setup.mot ? st.gateR : kMirrorGate;
  if (!std::isfinite(longest) || !std::isfinite(st.a) || !std::isfinite(st.b)) {
    return;
  }
  st.xMargin = kProjectionError * (std::abs(longest) + std::abs(st.lowerR));
  const double pError = std::abs(st.a) * st.xMargin;
  st.pAccept = pError / kPressureRelError;
  st.pReject = -pError;
  st.kind = StepKind::Linear;
}

} // namespace

bool sweepFast(GridArray &removal, const SweepSetup &setup, double X, double Y, double d,
               std::int16_t &outOfRange) {
  static const PressureTable kEmptyTable{};
  Step st;
  st.setup = &setup;
  st.routine = routineFor(setup);
  st.table = setup.table != nullptr ? setup.table : &kEmptyTable;
  st.X = X;
  st.Y = Y;
  st.d = d;
  st.contactX = setup.mot ? -X : X;
  st.contactY = setup.mot ? -Y : Y;
  st.contactR = setup.toolr + kContactTolerance;

  // A flag left set before the step ends it after the first grid point, as the plain sweep
  // checks it there; that point may still be added and its lookup may clear the flag.
  if (outOfRange == 1) {
    const double corner = -kGridHalf * kGridPitch;
    if (st.inContact(corner, corner)) {
      if (!setup.pressure) {
        removal.at(-kGridHalf, -kGridHalf) += d;
      } else {
        const PressureInputs inputs{*st.table, setup.toolr, outOfRange};
        removal.at(-kGridHalf, -kGridHalf) += st.routine(inputs, X, Y, corner, corner) * d;
      }
    }
    if (outOfRange == 1) {
      return false;
    }
    st.skipFirst = true;
  }

  if (setup.pressure) {
    preparePressure(st);
    if (st.kind == StepKind::Exact) {
      return sweepExact(st, removal, outOfRange);
    }
  }

  // Lines that can hold a point under the tool: the square around the contact disc.
  const double reach = std::isfinite(st.contactR) ? std::max(st.contactR, 0.0) : 1.0;
  double loD = std::floor((st.contactY - reach) / kGridPitch) - 1;
  double hiD = std::ceil((st.contactY + reach) / kGridPitch) + 1;
  if (std::isnan(loD) || std::isnan(hiD)) {
    return true; // no point can be in contact with a position that is not a number
  }
  const int jLo = static_cast<int>(std::clamp(loD, -kGridHalf - 0.0, kGridHalf + 1.0));
  const int jHi = static_cast<int>(std::clamp(hiD, -kGridHalf - 1.0, kGridHalf + 0.0));
  if (jLo > jHi) {
    return true;
  }
  tbb::parallel_for(tbb::blocked_range<int>(jLo, jHi + 1, 4),
                    [&st, &removal](const tbb::blocked_range<int> &lines) {
                      for (int j = lines.begin(); j != lines.end(); ++j) {
                        sweepLine(st, j, removal);
                      }
                    });
  return true;
}

} // namespace polishsim
