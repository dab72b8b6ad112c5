// SPDX-License-Identifier: GPL-3.0-or-later

#include "plan/hand_errors.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include <tbb/parallel_for.h>

#include "common/constants.h"
#include "common/numbers.h"
#include "common/pressure_table.h"
#include "plan/plan_solver.h"
#include "plan/unit_profiles.h"
#include "pressure/builtin_tables.h"
#include "pressure/pressure_selection.h"
#include "sim/stroke_motion.h"

namespace polishsim {
namespace {

// The box of the errors: ±3σ.
constexpr double kBox = 3.0;
// The removal of the polish amount at the top of its scroll bar, mm at the averaged peak.
constexpr double kFullAmountDepth = 0.0025;

// Every position of the stroke: the lap at 1° steps (the finest the plan polishes at), or the
// drawn points.
template <class F> void forEachPosition(const CandidateStroke &c, F &&f) {
  if (c.drawn) {
    for (std::size_t k = 0; k < c.drawn->x.size() && k < c.drawn->y.size(); ++k) {
      f(c.drawn->x[k], c.drawn->y[k]);
    }
    return;
  }
  const HarmonicStroke h = harmonicOf(c);
  for (int t = 1; t <= 360; ++t) {
    const StrokePoint p = strokePosition(h, t);
    f(p.x, p.y);
  }
}

} // namespace

double strokeOverhang(const CandidateStroke &c) {
  const double upper = c.mot ? kMirrorRadius : c.TL;
  const double lower = c.mot ? c.TL : kMirrorRadius;
  double farthest = 0;
  forEachPosition(c, [&](double x, double y) { farthest = std::max(farthest, std::hypot(x, y)); });
  return farthest + upper - lower;
}

double strokeAmplitude(const CandidateStroke &c) {
  if (!c.drawn) {
    return std::max(std::abs(c.XL), std::abs(c.YL));
  }
  const auto [x0, x1] = std::minmax_element(c.drawn->x.begin(), c.drawn->x.end());
  const auto [y0, y1] = std::minmax_element(c.drawn->y.begin(), c.drawn->y.end());
  if (x0 == c.drawn->x.end() || y0 == c.drawn->y.end()) {
    return 0;
  }
  return 0.5 * std::max(*x1 - *x0, *y1 - *y0);
}

CandidateStroke perturbedStroke(const CandidateStroke &c, double length, double dx, double dy) {
  CandidateStroke p = c;
  if (!p.drawn) {
    p.XL *= length;
    p.YL *= length;
    p.OX += dx;
    p.OY += dy;
    return p;
  }
  DrawnStroke &d = *p.drawn;
  if (d.x.empty() || d.y.empty()) {
    return p;
  }
  const auto [x0, x1] = std::minmax_element(d.x.begin(), d.x.end());
  const auto [y0, y1] = std::minmax_element(d.y.begin(), d.y.end());
  const double cx = 0.5 * (*x0 + *x1);
  const double cy = 0.5 * (*y0 + *y1);
  for (double &x : d.x) {
    x = cx + (x - cx) * length + dx;
  }
  for (double &y : d.y) {
    y = cy + (y - cy) * length + dy;
  }
  return p;
}

bool staysOnPressureTable(const CandidateStroke &c) {
  if (!c.pressure) {
    return true;
  }
  const BuiltinPressureTable *table = choosePressureTable(
      c.TL, c.pressure, c.mot, c.balanced ? PressureModel::Balanced : PressureModel::BuiltinTables);
  if (table == nullptr) {
    return false;
  }
  const bool sameSize = c.TL == kMirrorRadius;
  bool on = true;
  forEachPosition(c, [&](double x, double y) {
    const double centres = std::hypot(x, y);
    double offset = centres;
    if (!c.mot && !sameSize) {
      // A smaller tool on top presses evenly while it lies wholly on the mirror.
      if (centres + c.TL <= kMirrorRadius) {
        return;
      }
      offset = std::abs(centres - (kMirrorRadius - c.TL));
    }
    const std::int16_t row = toInt16(offset / kGridPitch);
    if (!std::isfinite(offset) || row > table->lastRow || row >= kPressureRows) {
      on = false;
    }
  });
  return on;
}

bool boxStaysOnPressureTable(const CandidateStroke &c, const HandErrors &e) {
  if (!c.pressure) {
    return true;
  }
  const double l = kBox * e.length;
  const double o = kBox * e.offset;
  for (int sl = -1; sl <= 1; ++sl) {
    for (int sx = -1; sx <= 1; ++sx) {
      for (int sy = -1; sy <= 1; ++sy) {
        const int alone = std::abs(sl) + std::abs(sx) + std::abs(sy);
        // The corners and each error alone.
        if (alone == 3 || alone == 1) {
          if (!staysOnPressureTable(perturbedStroke(c, 1 + sl * l, sx * o, sy * o))) {
            return false;
          }
        }
      }
    }
  }
  return staysOnPressureTable(c);
}

LimitedCandidates limitCandidates(const std::vector<CandidateStroke> &candidates,
                                  const StrokeLimits &limits, const HandErrors &errors) {
  // A millionth of the diameter of slack: a limit of 0.30 keeps a stroke that reaches 0.30.
  constexpr double kSlack = 1e-9;
  enum class Verdict : unsigned char { Kept, Overhang, Short, OffTable };
  std::vector<Verdict> verdict(candidates.size(), Verdict::Kept);
  // Each candidate alone, in parallel; the counts and the kept ones in the library's order.
  tbb::parallel_for(std::size_t{0}, candidates.size(), [&](std::size_t k) {
    const CandidateStroke &c = candidates[k];
    if (strokeOverhang(c) > limits.maxOverhang + kSlack) {
      verdict[k] = Verdict::Overhang;
    } else if (strokeAmplitude(c) < limits.minStroke - kSlack) {
      verdict[k] = Verdict::Short;
    } else if (!boxStaysOnPressureTable(c, errors)) {
      verdict[k] = Verdict::OffTable;
    }
  });
  LimitedCandidates out;
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    switch (verdict[k]) {
    case Verdict::Kept:
      out.kept.push_back(candidates[k]);
      break;
    case Verdict::Overhang:
      ++out.overhang;
      break;
    case Verdict::Short:
      ++out.shortStroke;
      break;
    case Verdict::OffTable:
      ++out.offTable;
      break;
    }
  }
  return out;
}

namespace {

// The nodes along each error, in units of the box (±1 at ±3σ).
std::vector<double> nodesOf(int error, const HandErrors &e) {
  const double sigma = error == 0 ? e.length : e.offset;
  if (!(sigma > 0)) {
    return {0.0};
  }
  if (error == 0) {
    return {-1.0, -0.5, 0.0, 0.5, 1.0};
  }
  return {-1.0, 0.0, 1.0};
}

double boxOf(int error, const HandErrors &e) { return kBox * (error == 0 ? e.length : e.offset); }

// The Lagrange weights of the nodes at s.
std::vector<double> lagrange(const std::vector<double> &nodes, double s) {
  std::vector<double> w(nodes.size(), 1.0);
  for (std::size_t a = 0; a < nodes.size(); ++a) {
    for (std::size_t b = 0; b < nodes.size(); ++b) {
      if (a != b) {
        w[a] *= (s - nodes[b]) / (nodes[a] - nodes[b]);
      }
    }
  }
  return w;
}

} // namespace

std::vector<std::array<double, 3>> StrokeResponse::points(const HandErrors &e) {
  std::vector<std::array<double, 3>> out;
  for (double a : nodesOf(0, e)) {
    for (double b : nodesOf(1, e)) {
      for (double c : nodesOf(2, e)) {
        out.push_back({1 + a * boxOf(0, e), b * boxOf(1, e), c * boxOf(2, e)});
      }
    }
  }
  return out;
}

std::optional<StrokeResponse>
StrokeResponse::fromRows(const HandErrors &e, double nominalPeak,
                         const std::vector<std::array<double, 101>> &rows) {
  const std::vector<std::array<double, 3>> pts = points(e);
  if (rows.size() != pts.size() || !(nominalPeak > 0)) {
    return std::nullopt;
  }
  StrokeResponse r;
  r.m_errors = e;
  r.m_terms.resize(rows.size());
  for (std::size_t k = 0; k < rows.size(); ++k) {
    for (std::size_t n = 0; n < 101; ++n) {
      r.m_terms[k][n] = kFullAmountDepth * rows[k][n] / nominalPeak;
    }
    if (pts[k] == std::array<double, 3>{1, 0, 0}) {
      r.m_centre = k;
    }
  }
  return r;
}

std::vector<double> StrokeResponse::coefficients(double length, double dx, double dy) const {
  const std::array<double, 3> raw{length - 1, dx, dy};
  std::array<std::vector<double>, 3> w;
  for (int i = 0; i < 3; ++i) {
    const double box = boxOf(i, m_errors);
    const double s = box > 0 ? std::clamp(raw[static_cast<std::size_t>(i)] / box, -1.0, 1.0) : 0;
    w[static_cast<std::size_t>(i)] = lagrange(nodesOf(i, m_errors), s);
  }
  std::vector<double> c;
  c.reserve(m_terms.size());
  for (double a : w[0]) {
    for (double b : w[1]) {
      for (double d : w[2]) {
        c.push_back(a * b * d);
      }
    }
  }
  return c;
}

std::array<double, 101> StrokeResponse::at(double length, double dx, double dy) const {
  const std::vector<double> c = coefficients(length, dx, dy);
  std::array<double, 101> out{};
  for (std::size_t t = 0; t < m_terms.size(); ++t) {
    for (std::size_t n = 0; n < 101; ++n) {
      out[n] += c[t] * m_terms[t][n];
    }
  }
  return out;
}

double planRmsNm(const FigureHeights &surface, const std::array<double, kFigureSamples> &target,
                 double scale) {
  std::array<double, kFigureSamples> d{};
  for (std::size_t n = 0; n < d.size(); ++n) {
    d[n] = surface[n] - target[n];
  }
  const auto free = withoutPistonFocus(d.data());
  const auto &w = figureWeights();
  double s = 0;
  for (std::size_t n = 0; n < free.size(); ++n) {
    s += w[n] * free[n] * free[n];
  }
  const double wsum = std::accumulate(w.begin(), w.end(), 0.0);
  return 2e6 * scale * std::sqrt(s / wsum);
}

std::optional<PlanSpread> evaluateUnderErrors(const FigureHeights &before,
                                              const std::array<double, kFigureSamples> &target,
                                              double scale, const std::vector<EvaluatedStep> &steps,
                                              const HandErrors &errors,
                                              const std::atomic<bool> *cancel) {
  constexpr std::size_t kBatch = 256;
  constexpr std::size_t kLeastDraws = 1024;
  constexpr std::size_t kMostDraws = 32768;
  constexpr std::size_t kBandDraws = 4096;
  const auto &w = figureWeights();
  const double wsum = std::accumulate(w.begin(), w.end(), 0.0);
  const double toNm = 2e6 * scale;
  // Everything linear is projected once: the start less the target, and each step's terms.
  std::array<double, kFigureSamples> d{};
  for (std::size_t n = 0; n < d.size(); ++n) {
    d[n] = before[n] - target[n];
  }
  const auto dFree = withoutPistonFocus(d.data());
  std::vector<std::vector<std::array<double, kFigureSamples>>> terms(steps.size());
  std::array<double, kFigureSamples> nominal = dFree;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    for (const auto &t : steps[k].response->terms()) {
      terms[k].push_back(withoutPistonFocus(t.data()));
    }
    for (std::size_t n = 0; n < nominal.size(); ++n) {
      nominal[n] -= steps[k].amount * terms[k][0][n];
    }
  }
  auto rmsOf = [&](const std::array<double, kFigureSamples> &r) {
    double s = 0;
    for (std::size_t n = 0; n < r.size(); ++n) {
      s += w[n] * r[n] * r[n];
    }
    return toNm * std::sqrt(s / wsum);
  };
  PlanSpread out;
  if (errors.none() || steps.empty()) {
    out.expectedRmsNm = out.p90RmsNm = rmsOf(nominal);
    out.draws = 1;
    return out;
  }
  std::mt19937_64 random(kHandErrorSeed);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<double> rms;
  std::vector<std::array<double, kFigureSamples>> deviations;
  double sum = 0;
  double sumSquares = 0;
  std::array<double, kFigureSamples> r{};
  while (rms.size() < kMostDraws) {
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
      return std::nullopt;
    }
    for (std::size_t b = 0; b < kBatch; ++b) {
      r = dFree;
      for (std::size_t k = 0; k < steps.size(); ++k) {
        // The order of the draws per step: dose, length, dx, dy.
        const double dose = std::max(0.0, 1 + errors.dose * normal(random));
        const double length = 1 + errors.length * normal(random);
        const double dx = errors.offset * normal(random);
        const double dy = errors.offset * normal(random);
        const std::vector<double> c = steps[k].response->coefficients(length, dx, dy);
        const double x = steps[k].amount * dose;
        for (std::size_t t = 0; t < c.size(); ++t) {
          const double f = x * c[t];
          if (f == 0) {
            continue;
          }
          const auto &term = terms[k][t];
          for (std::size_t n = 0; n < r.size(); ++n) {
            r[n] -= f * term[n];
          }
        }
      }
      const double v = rmsOf(r);
      rms.push_back(v);
      sum += v;
      sumSquares += v * v;
      if (deviations.size() < kBandDraws) {
        std::array<double, kFigureSamples> dev{};
        for (std::size_t n = 0; n < dev.size(); ++n) {
          dev[n] = toNm * (r[n] - nominal[n]);
        }
        deviations.push_back(dev);
      }
    }
    const auto count = static_cast<double>(rms.size());
    const double mean = sum / count;
    const double variance = std::max(0.0, sumSquares / count - mean * mean);
    out.standardError = mean > 0 ? std::sqrt(variance / count) / mean : 0;
    if (rms.size() >= kLeastDraws && out.standardError <= 0.01) {
      break;
    }
  }
  out.draws = rms.size();
  out.expectedRmsNm = sum / static_cast<double>(rms.size());
  const auto p90 =
      static_cast<std::ptrdiff_t>(std::ceil(0.9 * static_cast<double>(rms.size())) - 1);
  std::nth_element(rms.begin(), rms.begin() + p90, rms.end());
  out.p90RmsNm = rms[static_cast<std::size_t>(p90)];
  std::vector<double> column(deviations.size());
  const auto lo = static_cast<std::ptrdiff_t>(0.1 * static_cast<double>(column.size()));
  const auto hi =
      static_cast<std::ptrdiff_t>(std::ceil(0.9 * static_cast<double>(column.size())) - 1);
  for (std::size_t n = 0; n < kFigureSamples; ++n) {
    for (std::size_t k = 0; k < deviations.size(); ++k) {
      column[k] = deviations[k][n];
    }
    std::nth_element(column.begin(), column.begin() + lo, column.end());
    out.bandLowNm[n] = column[static_cast<std::size_t>(lo)];
    std::nth_element(column.begin(), column.begin() + hi, column.end());
    out.bandHighNm[n] = column[static_cast<std::size_t>(hi)];
  }
  return out;
}

} // namespace polishsim
