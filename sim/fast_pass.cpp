// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/fast_pass.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include "common/constants.h"
#include "common/numbers.h"
#include "pressure/pressure_at_point.h"
#include "pressure/pressure_lookup.h"
#include "sim/stroke_motion.h"

// Four grid points at a time where the processor can (chosen at run time); the arithmetic is the
// same lane by lane, without fused multiply-adds.
#if defined(__GNUC__) && defined(__x86_64__)
#define POLISHSIM_FAST_PASS_AVX2 1
#include <immintrin.h>
#else
#define POLISHSIM_FAST_PASS_AVX2 0
#endif

namespace polishsim {
namespace {

// The pressure routines' own figures. Every decision taken here (the gates, the table row,
// the tool lying wholly on the mirror) repeats the routine's expression exactly, so it falls
// the same way.
using pressure_geometry::directionAngle;
using pressure_geometry::distance;
using pressure_geometry::kLowerRadiusSameSize;
using pressure_geometry::kMirrorGate;

// The routines add kPi, slightly less than a half turn, to the angle of a vector pointing left,
// so such a vector reads as turned back by this angle; turning the unit vector of the stroke
// position forward by it reproduces that in the dot product.
const double kHalfTurnShortfall =
    static_cast<double>(3.141592653589793238462643383279502884L - static_cast<long double>(kPi));

// Bound of the difference between the dot product and the routines' trigonometric projection,
// per unit of length of the vectors (the angle, sine and cosine roundings add up to about 1e-15;
// the largest difference met on 20 million random vectors was 8e-16).
constexpr double kProjectionError = 1.5e-15;
// Largest relative error a pressure from the dot product may carry. Points nearer a cut-off
// (x = 0, P = 0) than that allows take the routine's own arithmetic with its arctangent, sine
// and cosine.
constexpr double kPressureRelError = 8e-13;

// Chord estimates are trusted without the exact test for half chords above this (mirror units)
// and ends farther than this from a grid point (grid steps).
constexpr double kClearChord = 1e-4;
constexpr double kClearFraction = 1e-6;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A run of grid indices lo..hi along one grid line (empty when lo > hi).
struct Span {
  int lo = 0;
  int hi = -1;
};

Span intersect(Span a, Span b) { return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; }

// std::ceil and std::floor for the chord ends, which lie within a few grid lengths of the grid
// (a zero's sign aside); without the processor's rounding instruction (the build's baseline)
// the library's forms are several times longer.
double ceilNear(double t) {
  if (!(std::abs(t) < 1e9)) {
    return std::ceil(t);
  }
  const double whole = static_cast<double>(static_cast<long long>(t));
  return whole < t ? whole + 1.0 : whole;
}

double floorNear(double t) {
  if (!(std::abs(t) < 1e9)) {
    return std::floor(t);
  }
  const double whole = static_cast<double>(static_cast<long long>(t));
  return whole > t ? whole - 1.0 : whole;
}

// The indices k (-100..100) of the grid points of one grid line inside a disc: estimated from
// the disc's centre and half chord on that line (mirror units), then settled by the exact test
// `inside`, which holds on one unbroken run of k.
template <class Inside> Span fitSpan(double centre, double halfChord, Inside inside) {
  // The estimate in grid steps; a product instead of a quotient is as good for it (the ends it
  // decides alone lie 1e-6 steps or more from a grid point).
  constexpr double kStepsPerUnit = 1.0 / kGridPitch;
  const double tLo = (centre - halfChord) * kStepsPerUnit;
  const double tHi = (centre + halfChord) * kStepsPerUnit;
  double loD = ceilNear(tLo);
  double hiD = floorNear(tHi);
  // A chord end that falls clearly between two grid points (the estimate is good to far below
  // 1e-6 steps unless the line nearly touches the disc) is where the exact test changes too.
  const bool clear = halfChord > kClearChord && loD - tLo > kClearFraction &&
                     tLo - (loD - 1) > kClearFraction && tHi - hiD > kClearFraction &&
                     (hiD + 1) - tHi > kClearFraction;
  loD = std::isnan(loD) ? kGridHalf + 1.0 : std::clamp(loD, -kGridHalf - 0.0, kGridHalf + 1.0);
  hiD = std::isnan(hiD) ? -kGridHalf - 1.0 : std::clamp(hiD, -kGridHalf - 1.0, kGridHalf + 0.0);
  Span s{static_cast<int>(loD), static_cast<int>(hiD)};
  if (clear) {
    return s;
  }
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
  double offset = 0.0;
  double a = 0.0;
  double b = 0.0;
  double xMargin = 0.0;
  double pAccept = 0.0;
  double pReject = 0.0;
  // The x (from xMargin upwards) where the dot product's pressure is trusted, and where it is
  // clamped to zero, as open intervals (addLo, addHi) and (zeroLo, zeroHi) from the straight
  // line a x + b; the sweep tests the runs' ends exactly.
  double addLo = 0.0;
  double addHi = 0.0;
  double zeroLo = 0.0;
  double zeroHi = 0.0;
  // Unit vector of the stroke position as the routines' sines and cosines give it, for points
  // with positive x and (turned by the kPi shortfall) negative x.
  double cosS = 0.0;
  double sinS = 0.0;
  double cosSNeg = 0.0;
  double sinSNeg = 0.0;
  // The bracket of the projection for a point with x = 0 exactly, straight up and down.
  double bracketUp = 0.0;
  double bracketDown = 0.0;
  // MOT, Linear: the first grid index i whose x from the lower disc's centre (X + i pitch) is
  // not negative, 101 when none is; x grows with i, so a line's run splits there.
  int firstNotLeft = 0;
  // The routine's gate holds every point in contact (MOT with a gate at least as wide as the
  // contact disc: the same distance from the same centre); otherwise the contact disc holds the
  // gate's points.
  bool gateHoldsContact = false;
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

// The grid points of line j through the routine's second gate.
Span gateSpanOfLine(const Step &st, int j) {
  const double y = j * kGridPitch;
  return fitSpan(st.contactX, halfChord(st.gateR, y - st.contactY),
                 [&st, y](int i) { return st.inGate(i * kGridPitch, y); });
}

// The grid points of column i (x = i * pitch) under the tool.
Span contactSpanOfColumn(const Step &st, int i) {
  const double x = i * kGridPitch;
  return fitSpan(st.contactY, halfChord(st.contactR, x - st.contactX),
                 [&st, x](int j) { return st.inContact(x, j * kGridPitch); });
}

// The removal one point of line j gets in a Linear step (0 when none): the pressure from the
// dot product wherever it is safely away from a cut-off, else by the routine's own arithmetic.
template <bool Mot> double linearAddition(const Step &st, int i, double cy) {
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
  if (x > st.xMargin) {
    const double p = st.a * x + st.b;
    if (p >= st.pAccept) {
      return p * st.d;
    }
    if (p < st.pReject) {
      return 0.0;
    }
  } else if (x < -st.xMargin) {
    return 0.0;
  }
  // Near a cut-off: the routine's own arithmetic (its gates are passed already): the projection
  // from the two angles, the stroke position's sine and cosine being the same for every point.
  const double phiW = directionAngle(cx, cy);
  const double length = std::sqrt(cx * cx + cy * cy);
  const double exactX = st.lowerR - length * (st.sinS * std::sin(phiW) + st.cosS * std::cos(phiW));
  std::int16_t localFlag = 0;
  return pressureLookup(st.offset, exactX, *st.table, localFlag) * st.d;
}

// The widest vectors the sweep may use, in bits (limitFastPassVectors).
std::atomic<int> g_widestVectors{256};

// i * pitch for i = -100..100 (at index i + 100), the same products the scalar code forms, and
// three more past the end so that a last group of four may read them (and leave them unused).
constexpr std::size_t kOffsetsPadding = 3;
constexpr std::array<double, kGridSize + kOffsetsPadding> kGridOffsets = [] {
  std::array<double, kGridSize + kOffsetsPadding> o{};
  for (int i = -kGridHalf; i <= kGridHalf + static_cast<int>(kOffsetsPadding); ++i) {
    o[static_cast<std::size_t>(i + kGridHalf)] = i * kGridPitch;
  }
  return o;
}();
const std::array<double, kGridSize + kOffsetsPadding> &gridOffsets() { return kGridOffsets; }

// What the points of one side of a line share (the points whose vector from the lower disc's
// centre has x of one sign): that side's unit vector and the product cy * sin.
struct LineSide {
  double cosU = 0.0;
  double cySin = 0.0;
};

// x of point i of the side: the same arithmetic as linearAddition and the vector lanes. Every
// operation in it is monotonic in its arguments, so x is monotonic in i along the side, and so
// is the pressure a x + b: the points that pass each of the tests below form one unbroken run.
template <bool Mot> double sideX(const Step &st, const LineSide &side, int i) {
  const double rx = gridOffsets()[static_cast<std::size_t>(i + kGridHalf)];
  const double cx = Mot ? st.X + rx : rx;
  return st.lowerR - (cx * side.cosU + side.cySin);
}

// The dot product's pressure is trusted (the point adds a x + b times d).
bool addsLinear(const Step &st, double x) {
  return x > st.xMargin && st.a * x + st.b >= st.pAccept;
}

// Beyond the lower disc (no pressure).
bool beyondLower(const Step &st, double x) { return x < -st.xMargin; }

// Inside the lower disc where the pressure is clamped to zero.
bool clampedToZero(const Step &st, double x) {
  return x > st.xMargin && st.a * x + st.b < st.pReject;
}

// The points of `within` whose x lies in (xl, xh), going by the straight line x follows along
// the side; only points that lie clearly inside are kept, and the caller settles the run's ends
// by the exact test.
template <bool Mot>
Span estimateRun(const Step &st, const LineSide &side, Span within, double xl, double xh) {
  if (!(xl < xh) || within.lo > within.hi) {
    return {};
  }
  if (side.cosU == 0.0) {
    return within; // x is the same all along the side
  }
  constexpr double kStepsPerUnit = 1.0 / kGridPitch;
  const double base = st.lowerR - side.cySin;
  const double start = Mot ? st.X : 0.0;
  const auto indexOf = [&](double x) { return ((base - x) / side.cosU - start) * kStepsPerUnit; };
  double tLo = indexOf(xl);
  double tHi = indexOf(xh);
  if (side.cosU > 0) {
    std::swap(tLo, tHi); // x falls as i grows
  }
  double lo = std::isnan(tLo) ? within.lo : std::ceil(tLo + kClearFraction);
  double hi = std::isnan(tHi) ? within.hi : std::floor(tHi - kClearFraction);
  lo = std::max<double>(lo, within.lo);
  hi = std::min<double>(hi, within.hi);
  if (!(lo <= hi)) {
    return {};
  }
  return {static_cast<int>(lo), static_cast<int>(hi)};
}

// The run s cut down to where `holds` holds at both ends (and so all along it), one point in from
// an end at most; empty otherwise.
template <class Holds> Span settleRun(Span s, Holds holds) {
  if (s.lo > s.hi) {
    return s;
  }
  if (!holds(s.lo) && (++s.lo > s.hi || !holds(s.lo))) {
    return {};
  }
  if (!holds(s.hi) && (--s.hi < s.lo || !holds(s.hi))) {
    return {};
  }
  return s;
}

// Points lo..hi of a line one by one, each with its own decision (out of the sweeps' loops: the
// routine's arithmetic near a cut-off calls the maths library).
template <bool Mot>
__attribute__((noinline)) void addPointByPoint(const Step &st, int lo, int hi, double cy,
                                               double *line) {
  for (int i = lo; i <= hi; ++i) {
    line[i] += linearAddition<Mot>(st, i, cy);
  }
}

// Points lo..hi of a side, every one of which adds (a x + b) d, one at a time.
template <bool Mot>
void addRunScalar(const Step &st, const LineSide &side, int lo, int hi, double *line) {
  for (int i = lo; i <= hi; ++i) {
    const double x = sideX<Mot>(st, side, i);
    line[i] += (st.a * x + st.b) * st.d;
  }
}

#if POLISHSIM_FAST_PASS_AVX2
// The figures every lane of a side shares.
struct SideVectors {
  __m256d X;
  __m256d cosV;
  __m256d cySin;
  __m256d lowerR;
  __m256d a;
  __m256d b;
  __m256d d;
};

// (a x + b) d for points i..i+3 of a side.
template <bool Mot>
__attribute__((target("avx2"), always_inline)) inline __m256d
runAddition(const SideVectors &v, const double *offsets, int i) {
  const __m256d rx = _mm256_loadu_pd(offsets + i);
  const __m256d cx = Mot ? _mm256_add_pd(v.X, rx) : rx;
  const __m256d x = _mm256_sub_pd(v.lowerR, _mm256_add_pd(_mm256_mul_pd(cx, v.cosV), v.cySin));
  return _mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(v.a, x), v.b), v.d);
}

// Points lo..hi of a side, every one of which adds (a x + b) d, four at a time with the same
// arithmetic lane by lane, the last group of one to four under a mask.
template <bool Mot>
__attribute__((target("avx2"))) void addRunAvx2(const Step &st, const LineSide &side, int lo,
                                                int hi, double *line) {
  const SideVectors v{_mm256_set1_pd(st.X),       _mm256_set1_pd(side.cosU),
                      _mm256_set1_pd(side.cySin), _mm256_set1_pd(st.lowerR),
                      _mm256_set1_pd(st.a),       _mm256_set1_pd(st.b),
                      _mm256_set1_pd(st.d)};
  const double *offsets = gridOffsets().data() + kGridHalf;
  int i = lo;
  for (; i + 7 <= hi; i += 8) {
    double *at = line + i;
    const __m256d first = runAddition<Mot>(v, offsets, i);
    const __m256d second = runAddition<Mot>(v, offsets, i + 4);
    _mm256_storeu_pd(at, _mm256_add_pd(_mm256_loadu_pd(at), first));
    _mm256_storeu_pd(at + 4, _mm256_add_pd(_mm256_loadu_pd(at + 4), second));
  }
  if (i + 3 <= hi) {
    double *at = line + i;
    _mm256_storeu_pd(at, _mm256_add_pd(_mm256_loadu_pd(at), runAddition<Mot>(v, offsets, i)));
    i += 4;
  }
  if (i <= hi) {
    const __m256i mask =
        _mm256_cmpgt_epi64(_mm256_set1_epi64x(hi - i + 1), _mm256_setr_epi64x(0, 1, 2, 3));
    double *at = line + i;
    _mm256_maskstore_pd(
        at, mask, _mm256_add_pd(_mm256_maskload_pd(at, mask), runAddition<Mot>(v, offsets, i)));
  }
}
#endif

// Points span.lo..span.hi of one side of line j: the runs where every point adds (a x + b) d
// swept without a decision per point, the runs where every point adds nothing passed over, and
// the few points left (near a cut-off, or next to a run's end) decided one by one.
template <bool Mot, class AddRun>
void sweepSide(const Step &st, const LineSide &side, Span span, double cy, double *line,
               AddRun addRun) {
  if (span.lo > span.hi) {
    return;
  }
  // x is monotonic along the side: its ends bound it.
  const double xFirst = sideX<Mot>(st, side, span.lo);
  const double xLast = sideX<Mot>(st, side, span.hi);
  if (addsLinear(st, xFirst) && addsLinear(st, xLast)) {
    addRun(st, side, span.lo, span.hi, line);
    return;
  }
  if ((clampedToZero(st, xFirst) && clampedToZero(st, xLast)) ||
      (beyondLower(st, xFirst) && beyondLower(st, xLast))) {
    return;
  }
  const double xMin = std::min(xFirst, xLast);
  const double xMax = std::max(xFirst, xLast);
  struct Run {
    Span span;
    bool adds = false;
  };
  std::array<Run, 3> runs{};
  std::size_t count = 0;
  // A run for each test whose x interval meets the side's, in the order of i.
  const auto consider = [&](double xl, double xh, bool adds, auto holds) {
    if (!(xl < xMax && xh > xMin)) {
      return;
    }
    const Span found = settleRun(estimateRun<Mot>(st, side, span, xl, xh),
                                 [&](int i) { return holds(st, sideX<Mot>(st, side, i)); });
    if (found.lo > found.hi) {
      return;
    }
    std::size_t at = count++;
    for (; at > 0 && runs[at - 1].span.lo > found.lo; --at) {
      runs[at] = runs[at - 1];
    }
    runs[at] = Run{found, adds};
  };
  consider(st.addLo, st.addHi, true, addsLinear);
  consider(st.zeroLo, st.zeroHi, false, clampedToZero);
  consider(-kInfinity, -st.xMargin, false, beyondLower);
  // The three tests exclude one another, so the runs do not overlap.
  int next = span.lo;
  for (std::size_t k = 0; k < count; ++k) {
    const Run &run = runs[k];
    if (next < run.span.lo) {
      addPointByPoint<Mot>(st, next, run.span.lo - 1, cy, line);
    }
    if (run.adds) {
      addRun(st, side, run.span.lo, run.span.hi, line);
    }
    next = run.span.hi + 1;
  }
  if (next <= span.hi) {
    addPointByPoint<Mot>(st, next, span.hi, cy, line);
  }
}

// Pressure-weighted additions along line j, points span.lo..span.hi (all in contact and through
// both gates): the points left and right of the lower disc's centre each with their own unit
// vector, a point straight above or below it (x = 0 exactly) alone.
template <bool Mot, class AddRun>
void addLinearLineWith(const Step &st, int j, Span span, double *line, AddRun addRun) {
  const double y = j * kGridPitch;
  const double cy = Mot ? st.Y + y : y;
  // x grows with i: the first point of the line with x >= 0.
  int first = std::clamp(Mot ? st.firstNotLeft : 0, span.lo, span.hi + 1);
  sweepSide<Mot>(st, LineSide{st.cosSNeg, cy * st.sinSNeg}, Span{span.lo, first - 1}, cy, line,
                 addRun);
  if (first <= span.hi) {
    const double rx = gridOffsets()[static_cast<std::size_t>(first + kGridHalf)];
    if ((Mot ? st.X + rx : rx) == 0) {
      addPointByPoint<Mot>(st, first, first, cy, line);
      ++first;
    }
  }
  sweepSide<Mot>(st, LineSide{st.cosS, cy * st.sinS}, Span{first, span.hi}, cy, line, addRun);
}

// Pressure-weighted additions along line j, points lo..hi (all in contact and through both
// gates), at the widest vectors allowed.
template <bool Mot> void addLinearLine(const Step &st, int j, Span span, double *line) {
#if POLISHSIM_FAST_PASS_AVX2
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && g_widestVectors.load(std::memory_order_relaxed) >= 256) {
    addLinearLineWith<Mot>(st, j, span, line, addRunAvx2<Mot>);
    return;
  }
#endif
  addLinearLineWith<Mot>(st, j, span, line, addRunScalar<Mot>);
}

// One line of the fast forms.
void sweepLine(const Step &st, int j, GridArray &removal) {
  // With pressure, the contact disc and the routine's gate share their centre and their distance
  // expression, so the smaller of the two lies in the other and its run alone is where both hold.
  Span span = st.kind == StepKind::NoPressure || st.gateHoldsContact ? contactSpanOfLine(st, j)
                                                                     : gateSpanOfLine(st, j);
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

// The first grid index i (-100..100) with X + i pitch >= 0, 101 when there is none; the
// estimate from the quotient is settled by the sum itself, which grows with i.
int firstIndexNotLeft(double X) {
  const auto cxAt = [X](int i) { return X + i * kGridPitch; };
  double estimate = std::ceil(-X / kGridPitch);
  if (std::isnan(estimate)) {
    estimate = -kGridHalf;
  }
  int first = static_cast<int>(std::clamp(estimate, -kGridHalf - 0.0, kGridHalf + 1.0));
  while (first > -kGridHalf && cxAt(first - 1) >= 0) {
    --first;
  }
  while (first <= kGridHalf && cxAt(first) < 0) {
    ++first;
  }
  return first;
}

// The x intervals of a Linear step where points add the dot product's pressure and where they
// add nothing, from the row's straight line (p grows with x when a > 0).
void setLinearRuns(Step &st) {
  const double m = st.xMargin;
  st.addLo = kInfinity;
  st.addHi = -kInfinity;
  st.zeroLo = kInfinity;
  st.zeroHi = -kInfinity;
  if (st.a > 0) {
    st.addLo = std::max(m, (st.pAccept - st.b) / st.a);
    st.addHi = kInfinity;
    st.zeroLo = m;
    st.zeroHi = (st.pReject - st.b) / st.a;
  } else if (st.a < 0) {
    st.addLo = m;
    st.addHi = (st.pAccept - st.b) / st.a;
    st.zeroLo = std::max(m, (st.pReject - st.b) / st.a);
    st.zeroHi = kInfinity;
  } else if (st.b >= st.pAccept) {
    st.addLo = m;
    st.addHi = kInfinity;
  } else if (st.b < st.pReject) {
    st.zeroLo = m;
    st.zeroHi = kInfinity;
  }
}

// Chooses how this step's pressure is obtained and hoists what the grid points share.
void preparePressure(Step &st) {
  const SweepSetup &setup = *st.setup;
  st.kind = StepKind::Exact;
  if (!std::isfinite(st.d)) {
    // A zero pressure times an infinite step is not zero: leave it to the plain order.
    return;
  }
  double &offset = st.offset;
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
  setLinearRuns(st);
  st.kind = StepKind::Linear;
  // Contact: sqrt((x + X)^2 + (y + Y)^2) < contactR; the MOT gate: the same distance <= gateR.
  st.gateHoldsContact = setup.mot && st.contactR <= st.gateR;
  st.firstNotLeft = firstIndexNotLeft(st.X);
}

// The lines (j) a step can touch, from the square around its contact disc.
Span linesOf(const Step &st) {
  if (!(st.contactR >= 0)) {
    return {}; // a negative radius touches nothing
  }
  if (std::isinf(st.contactR)) {
    return {-kGridHalf, kGridHalf};
  }
  const double loD = std::floor((st.contactY - st.contactR) / kGridPitch) - 1;
  const double hiD = std::ceil((st.contactY + st.contactR) / kGridPitch) + 1;
  if (std::isnan(loD) || std::isnan(hiD)) {
    return {}; // a position that is not a number touches nothing
  }
  return {static_cast<int>(std::clamp(loD, -kGridHalf - 0.0, kGridHalf + 1.0)),
          static_cast<int>(std::clamp(hiD, -kGridHalf - 1.0, kGridHalf + 0.0))};
}

const PressureTable &tableOf(const SweepSetup &setup) {
  static const PressureTable kEmptyTable{};
  return setup.table != nullptr ? *setup.table : kEmptyTable;
}

Step makeStep(const SweepSetup &setup, double X, double Y, double d) {
  Step st;
  st.setup = &setup;
  st.routine = pressureRoutineFor(setup.mot, setup.toolr);
  st.table = &tableOf(setup);
  st.X = X;
  st.Y = Y;
  st.d = d;
  st.contactX = setup.mot ? -X : X;
  st.contactY = setup.mot ? -Y : Y;
  st.contactR = setup.toolr + kContactTolerance;
  return st;
}

// A flag left set before a step ends it after the first grid point, as the plain sweep checks it
// there; that point may still be added and its lookup may clear the flag. False when the step
// ends there.
bool handleFlagLeftSet(Step &st, GridArray &removal, std::int16_t &outOfRange) {
  const double corner = -kGridHalf * kGridPitch;
  if (st.inContact(corner, corner)) {
    if (!st.setup->pressure) {
      removal.at(-kGridHalf, -kGridHalf) += st.d;
    } else {
      const PressureInputs inputs{*st.table, st.setup->toolr, outOfRange};
      removal.at(-kGridHalf, -kGridHalf) += st.routine(inputs, st.X, st.Y, corner, corner) * st.d;
    }
  }
  if (outOfRange == 1) {
    return false;
  }
  st.skipFirst = true;
  return true;
}

// Steps swept together: each grid line takes them all in their order, so every point's sum keeps
// the step order whichever core does the line, and the result is the same on any number of
// cores. A task is a few neighbouring lines (a line of removal is 1.6 kB; the steps' figures,
// read by every task, stay in the core's cache), and the same lines go to the same cores from
// one batch to the next.
constexpr int kLinesPerTask = 2;

// A small batch is shared among fewer cores, and one too small to share is swept on this one:
// a task gets at least this many grid points (some tens of microseconds of work), more than it
// costs to wake a core and to wait for it on a busy machine. Large batches keep tasks of
// kLinesPerTask lines.
constexpr double kPointsPerTask = 100000.0;
// Steps whose own figures one task works out (some microseconds).
constexpr std::size_t kStepsPreparedTogether = 16;

// A batch of at most this many tasks is swept by this many threads at most.
constexpr int kFewCores = 4;

// At most how many grid points of one line a step can touch: its contact disc's diameter.
double chordPoints(const Step &st) {
  return std::min<double>(kGridSize, 2.0 * st.contactR / kGridPitch + 1.0);
}

// Tasks for a batch touching about this many grid points in all (at least 1).
int taskCount(double points) {
  constexpr double kManyTasks = 1e6;
  return points > kPointsPerTask
             ? static_cast<int>(std::min(kManyTasks, std::floor(points / kPointsPerTask)))
             : 1;
}

// The steps of the batch being gathered and the lines each can touch.
struct Batch {
  std::vector<Step> steps;
  std::vector<Span> lines;
};

// Lines begin..end-1, kLinesPerTask at a time, each taking the steps in their order. Built for
// the widest vectors too, so that the spans' rounding and the runs' setup use them; the arithmetic
// is the same either way (no fused multiply-adds).
#if POLISHSIM_FAST_PASS_AVX2
__attribute__((target_clones("avx2", "default")))
#endif
void sweepLineRange(const Step *steps, const Span *lines, std::size_t count, int begin, int end,
                    GridArray &removal) {
  for (int first = begin; first < end; first += kLinesPerTask) {
    const int last = std::min(end, first + kLinesPerTask) - 1;
    for (std::size_t k = 0; k < count; ++k) {
      const int lo = std::max(first, lines[k].lo);
      const int hi = std::min(last, lines[k].hi);
      for (int j = lo; j <= hi; ++j) {
        sweepLine(steps[k], j, removal);
      }
    }
  }
}

void sweepBatch(Batch &batch, GridArray &removal) {
  const std::vector<Step> &steps = batch.steps;
  if (steps.empty()) {
    return;
  }
  std::vector<Span> &stepLines = batch.lines;
  stepLines.resize(steps.size());
  Span lines;
  double points = 0.0;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const Span l = linesOf(steps[k]);
    stepLines[k] = l;
    if (l.lo <= l.hi) {
      lines = lines.lo <= lines.hi ? Span{std::min(lines.lo, l.lo), std::max(lines.hi, l.hi)} : l;
      points += (l.hi - l.lo + 1) * chordPoints(steps[k]);
    }
  }
  if (lines.lo <= lines.hi) {
    const Step *stepData = steps.data();
    const Span *lineData = stepLines.data();
    const std::size_t count = steps.size();
    // A few lines at a time, step by step: each step's figures are read once for the few lines,
    // which stay in the core's nearest cache, and every line still takes the steps in order.
    const auto sweepLines = [&](const tbb::blocked_range<int> &range) {
      sweepLineRange(stepData, lineData, count, range.begin(), range.end(), removal);
    };
    const int lineCount = lines.hi - lines.lo + 1;
    const int tasks = taskCount(points);
    const tbb::blocked_range<int> all(lines.lo, lines.hi + 1,
                                      std::max(kLinesPerTask, (lineCount + tasks - 1) / tasks));
    if (tasks == 1) {
      sweepLines(all);
    } else if (tasks <= kFewCores && tbb::this_task_arena::max_concurrency() > kFewCores) {
      // A small batch in an arena of a few threads of this thread's own: only they are woken,
      // and only they are waited for.
      thread_local tbb::task_arena fewCores(kFewCores);
      thread_local tbb::affinity_partitioner fewAffinity;
      fewCores.execute([&] { tbb::parallel_for(all, sweepLines, fewAffinity); });
    } else {
      // The same lines go to the same cores from one batch to the next (their removal stays in
      // that core's cache). The partitioner is this thread's own; isolation keeps this thread
      // from taking up other work, such as another run's sweep, while it waits for the loop.
      thread_local tbb::affinity_partitioner affinity;
      tbb::this_task_arena::isolate([&] { tbb::parallel_for(all, sweepLines, affinity); });
    }
  }
  batch.steps.clear();
}

} // namespace

void limitFastPassVectors(int bits) { g_widestVectors.store(bits, std::memory_order_relaxed); }

void warmFastPass() {
  // Every worker of the pool takes a task and holds it for a moment, so that all of them are
  // started (the pool starts its threads only when work is waiting).
  const int workers = tbb::this_task_arena::max_concurrency();
  tbb::parallel_for(
      tbb::blocked_range<int>(0, workers, 1),
      [](const tbb::blocked_range<int> &) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
        while (std::chrono::steady_clock::now() < until) {
        }
      },
      tbb::static_partitioner());
  // One step with pressure and one without over a grid of its own: the tables are built and the
  // code is in memory before the first pass.
  static const PressureTable flat = [] {
    PressureTable t;
    t.b.fill(1.0);
    t.lastIndex = kPressureRows - 1;
    return t;
  }();
  auto grid = std::make_unique<GridArray>();
  SweepSetup setup;
  setup.toolr = 0.5;
  setup.table = &flat;
  std::int16_t outOfRange = 0;
  // Enough steps for the batch to be shared among a few cores, as a short pass's is: that uses
  // (and so builds) the calling thread's own small arena.
  std::array<SweepStep, 12> steps{};
  for (std::size_t k = 0; k < steps.size(); ++k) {
    steps[k] = {0.1 + 0.01 * static_cast<double>(k), 0.05, 0.01};
  }
  sweepFastSteps(*grid, setup, steps, outOfRange);
  setup.pressure = true;
  sweepFastSteps(*grid, setup, steps, outOfRange);
}

bool sweepFast(GridArray &removal, const SweepSetup &setup, double X, double Y, double d,
               std::int16_t &outOfRange) {
  const SweepStep step{X, Y, d};
  return sweepFastSteps(removal, setup, std::span<const SweepStep>(&step, 1), outOfRange) == 1;
}

std::size_t sweepFastSteps(GridArray &removal, const SweepSetup &setup,
                           std::span<const SweepStep> steps, std::int16_t &outOfRange) {
  // Each step's own figures (with pressure its direction, its table row and margins) depend on
  // nothing but the step, so many steps have them worked out on all cores first.
  std::vector<Step> prepared(steps.size());
  const auto prepare = [&](std::size_t k) {
    prepared[k] = makeStep(setup, steps[k].X, steps[k].Y, steps[k].d);
    if (setup.pressure) {
      preparePressure(prepared[k]);
    }
  };
  if (setup.pressure && steps.size() >= kStepsPreparedTogether * 2 &&
      tbb::this_task_arena::max_concurrency() > 1) {
    tbb::this_task_arena::isolate([&] {
      tbb::parallel_for(tbb::blocked_range<std::size_t>(0, steps.size(), kStepsPreparedTogether),
                        [&](const tbb::blocked_range<std::size_t> &range) {
                          for (std::size_t k = range.begin(); k < range.end(); ++k) {
                            prepare(k);
                          }
                        });
    });
  } else {
    for (std::size_t k = 0; k < steps.size(); ++k) {
      prepare(k);
    }
  }

  Batch batch;
  batch.steps.reserve(steps.size());
  std::size_t done = 0;
  for (Step &st : prepared) {
    bool alone = false;
    if (outOfRange == 1) {
      sweepBatch(batch, removal);
      if (!handleFlagLeftSet(st, removal, outOfRange)) {
        return done;
      }
      alone = true;
    }
    if (setup.pressure && st.kind == StepKind::Exact) {
      // Everything before it first: this step may end the pass.
      sweepBatch(batch, removal);
      if (!sweepExact(st, removal, outOfRange)) {
        return done;
      }
      ++done;
      continue;
    }
    batch.steps.push_back(st);
    if (alone) {
      sweepBatch(batch, removal);
    }
    ++done;
  }
  sweepBatch(batch, removal);
  return done;
}

} // namespace polishsim
