// SPDX-License-Identifier: GPL-3.0-or-later

#include "pressure/balanced_pressure.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "common/constants.h"
#include "common/pressure_table.h"

namespace polishsim {
namespace {

constexpr int kBisections = 200;

// The load point (the upper disc's centre) lies left of the lower one's, and the overlap's
// centroid lies between the two centres (or at the lower centre when the upper disc covers the
// lower one): the line falls from left to right and only the contact's right side can lift.

// The moment about the load point of the wedge P = t - x on x <= t: zero where the contact lifts
// at t.
double wedgeMoment(const DiscPair &discs, const OverlapExtent &e, double load, double t) {
  const AreaMoments m = overlapMoments(discs, e.from, t, load);
  return (t - load) * m.first - m.second;
}

// Bisection between a where f < 0 and b > a where f >= 0.
template <typename F> double bisect(double a, double b, F f) {
  for (int i = 0; i < kBisections; ++i) {
    const double mid = (a + b) / 2;
    if (mid == a || mid == b) {
      break;
    }
    (f(mid) < 0 ? a : b) = mid;
  }
  return (a + b) / 2;
}

// The abscissa where the contact lifts. Going right from the contact's left end, the wedge's
// moment falls while the touching part's centroid lies left of the load point and rises after
// it: first the abscissa where the centroid reaches the load point (the moment's lowest, clearly
// below zero), then the root beyond it. Both by the signs of well-scaled integrals, so that a
// load point close to the contact's edge is found as surely as one in the middle.
bool liftOff(const DiscPair &discs, const OverlapExtent &e, double load, double &t) {
  auto centroidSide = [&](double x) { return overlapMoments(discs, e.from, x, load).first; };
  if (!(centroidSide(e.to) > 0)) {
    return false;
  }
  const double lowest = bisect(e.from, e.to, centroidSide);
  auto moment = [&](double x) { return wedgeMoment(discs, e, load, x); };
  if (!(moment(lowest) < 0) || !(moment(e.to) >= 0)) {
    return false;
  }
  t = bisect(lowest, e.to, moment);
  return true;
}

// Force and moment of P = a x + b (zero where negative) over the overlap.
void measure(const DiscPair &discs, const OverlapExtent &e, double load, BalancedLaw &law) {
  double from = e.from;
  double to = e.to;
  if (law.a < 0) {
    to = std::min(to, -law.b / law.a);
  } else if (law.a > 0) {
    from = std::max(from, -law.b / law.a);
  }
  const AreaMoments m = overlapMoments(discs, from, to, load);
  // P = a (x - load) + (a load + b) about the load point.
  const double atLoad = law.a * load + law.b;
  law.force = atLoad * m.area + law.a * m.first;
  law.moment = atLoad * m.first + law.a * m.second;
}

} // namespace

BalancedLaw balancedLaw(const DiscPair &discs, double force) {
  BalancedLaw law;
  const OverlapExtent e = overlapExtent(discs);
  const double load = discs.lowerRadius - discs.shift;
  if (!(e.to > e.from) || !(load > e.from && load < e.to) || !(force > 0)) {
    return law;
  }
  // P = alpha + beta (x - load): force alpha N0 + beta N1, moment alpha N1 + beta N2 = 0.
  const AreaMoments n = overlapMoments(discs, e.from, e.to, load);
  const double det = n.area * n.second - n.first * n.first;
  if (!(det > 0)) {
    return law;
  }
  const double alpha = force * n.second / det;
  const double beta = -force * n.first / det;
  const double atFrom = alpha + beta * (e.from - load);
  const double atTo = alpha + beta * (e.to - load);
  if (atFrom >= 0 && atTo >= 0) {
    law.a = beta;
    law.b = alpha - beta * load;
  } else {
    // The right side lifts off: P = c (t - x) on x <= t.
    double t = 0.0;
    if (!(atTo < 0) || !liftOff(discs, e, load, t)) {
      return law;
    }
    const AreaMoments m = overlapMoments(discs, e.from, t, load);
    const double unitForce = (t - load) * m.area - m.first;
    if (!(unitForce > 0)) {
      return law;
    }
    const double c = force / unitForce;
    law.a = -c;
    law.b = c * t;
  }
  law.balanced = true;
  measure(discs, e, load, law);
  return law;
}

DiscPair discsAtOffset(double toolRadius, bool mot, double offset) {
  if (mot) {
    return {toolRadius, kMirrorRadius, offset};
  }
  return {kMirrorRadius, toolRadius, (kMirrorRadius - toolRadius) + offset};
}

bool balancedModelServes(double toolRadius) {
  return toolRadius > 0 && toolRadius <= kMirrorRadius;
}

namespace {

// The rows of the table; its view (rows.a, rows.b) is set once the table has its final place.
void fillBalancedTable(BalancedTable &t, double toolRadius, bool mot) {
  const double force = toolRadius * toolRadius * kPi;
  for (int i = 0; i < kPressureRows; ++i) {
    // The row serves offsets up to half a step beyond its own.
    if (i > 0 && !((i + 0.5) * kGridPitch < toolRadius)) {
      break;
    }
    BalancedLaw law;
    if (i == 0) {
      // No offset: the load is over the contact's centroid and the pressure is even.
      law = {true, 0.0, 1.0, force, 0.0};
    } else {
      law = balancedLaw(discsAtOffset(toolRadius, mot, i * kGridPitch), force);
      if (!law.balanced) {
        break;
      }
    }
    t.a.push_back(law.a);
    t.b.push_back(law.b);
    t.forceError.push_back(law.force - force);
    t.moment.push_back(law.moment);
  }
  t.rows = {toolRadius, mot, !mot, static_cast<int>(t.a.size()) - 1, {}, {}};
}

} // namespace

const BalancedTable *balancedTable(double toolRadius, bool mot) {
  if (!balancedModelServes(toolRadius)) {
    return nullptr;
  }
  static std::mutex guard;
  static std::map<std::pair<double, bool>, std::unique_ptr<BalancedTable>> made;
  const std::lock_guard<std::mutex> lock(guard);
  std::unique_ptr<BalancedTable> &slot = made[{toolRadius, mot}];
  if (!slot) {
    slot = std::make_unique<BalancedTable>();
    fillBalancedTable(*slot, toolRadius, mot);
    slot->rows.a = slot->a;
    slot->rows.b = slot->b;
  }
  return slot.get();
}

} // namespace polishsim
