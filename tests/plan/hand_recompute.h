// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// An independent recomputation of a plan's expected RMS under the errors of hand work, from the
// plan's steps and the stated model alone: direct profiles at E = a = 1 on a grid of its own
// (linear between nodes, dy by the stroke's mirror symmetry), its own draws and its own weighted
// least squares of piston and focus. Shared by the plan's tests and its benchmark.
#include <Eigen/Dense>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include <tbb/parallel_for.h>

#include "figure/figure_analysis.h"
#include "plan/hand_errors.h"
#include "plan/plan_settings.h"
#include "plan/plan_solver.h"
#include "plan/unit_profiles.h"

namespace polishsim::hand_recompute {

// The wavefront RMS (nm) of a surface error e (mm) with piston and focus fitted out by weighted
// least squares, the weights those of the figure.
inline double rmsAfterFit(const Eigen::VectorXd &e) {
  const auto &w = figureWeights();
  const int n = kFigureSamples;
  Eigen::MatrixXd a(n, 2);
  Eigen::VectorXd sw(n);
  for (int k = 0; k < n; ++k) {
    sw(k) = std::sqrt(w[static_cast<std::size_t>(k)]);
    a(k, 0) = sw(k);
    a(k, 1) = sw(k) * (k / 100.0) * (k / 100.0);
  }
  const Eigen::VectorXd b = sw.cwiseProduct(e.head(n));
  const Eigen::VectorXd fit = a.colPivHouseholderQr().solve(b);
  const Eigen::VectorXd r = b - a * fit;
  return 2e6 * std::sqrt(r.squaredNorm() / sw.squaredNorm());
}

// One stroke's removal on the nominal polish scale at a grid of length and centre errors,
// interpolated linearly between the grid's nodes (dy by the stroke's mirror symmetry).
class DirectGrid {
public:
  DirectGrid(const CandidateStroke &c, const HandErrors &e, const PlanSampling &smoothing)
      : m_e(e) {
    PlanSampling fine = smoothing;
    fine.polishStep = 1;
    fine.averageStep = 1;
    const UnitProfile nominal = computeUnitProfile(c, fine);
    m_usable = nominal.usable;
    m_rows.assign(kL * kX * kY, {});
    tbb::parallel_for(0, kL * kX * kY, [&](int k) {
      const int l = k / (kX * kY);
      const int x = (k / kY) % kX;
      const int y = k % kY;
      const UnitProfile p =
          computeUnitProfile(perturbedStroke(c, lengthAt(l), offsetAt(x), yAt(y)), fine);
      if (!p.usable) {
        m_usable = false;
      }
      for (std::size_t n = 0; n < 101; ++n) {
        m_rows[static_cast<std::size_t>(k)][n] =
            p.u[n] * p.peakAverageRemoval / nominal.peakAverageRemoval;
      }
    });
  }
  bool usable() const { return m_usable; }
  std::array<double, 101> at(double length, double dx, double dy) const {
    auto locate = [](double v, double lo, double hi, int nodes, int &i, double &t) {
      const double s = std::clamp((v - lo) / (hi - lo), 0.0, 1.0) * (nodes - 1);
      i = std::min(static_cast<int>(s), nodes - 2);
      t = s - i;
    };
    int l = 0, x = 0, y = 0;
    double tl = 0, tx = 0, ty = 0;
    locate(length, 1 - 3 * m_e.length, 1 + 3 * m_e.length, kL, l, tl);
    locate(dx, -3 * m_e.offset, 3 * m_e.offset, kX, x, tx);
    locate(std::abs(dy), 0, 3 * m_e.offset, kY, y, ty);
    std::array<double, 101> out{};
    for (int a = 0; a < 2; ++a) {
      for (int b = 0; b < 2; ++b) {
        for (int d = 0; d < 2; ++d) {
          const double f = (a ? tl : 1 - tl) * (b ? tx : 1 - tx) * (d ? ty : 1 - ty);
          const auto &row = m_rows[static_cast<std::size_t>(((l + a) * kX + (x + b)) * kY + y + d)];
          for (std::size_t n = 0; n < 101; ++n) {
            out[n] += f * row[n];
          }
        }
      }
    }
    return out;
  }

private:
  static constexpr int kL = 7;
  static constexpr int kX = 7;
  static constexpr int kY = 4;
  double lengthAt(int i) const { return 1 - 3 * m_e.length + i * 6 * m_e.length / (kL - 1); }
  double offsetAt(int i) const { return -3 * m_e.offset + i * 6 * m_e.offset / (kX - 1); }
  double yAt(int i) const { return i * 3 * m_e.offset / (kY - 1); }
  HandErrors m_e;
  std::vector<std::array<double, 101>> m_rows;
  bool m_usable = true;
};

struct Recomputed {
  double mean = 0;
  double p90 = 0;
  bool usable = true; // every grid profile could be polished with
};

// The stated model: per step the dose off by N(1, σd), both amplitudes scaled by N(1, σL), OX
// and OY each moved by N(0, σo); length and centre taken to the edge of ±3σ.
inline Recomputed recompute(const PlanRequest &r, const Plan &plan,
                            const std::vector<CandidateStroke> &library) {
  std::map<std::size_t, DirectGrid> grids;
  Recomputed out;
  for (const PlanStep &st : plan.steps) {
    const auto [at, added] =
        grids.try_emplace(st.candidate, library[st.candidate], r.errors, r.sampling);
    out.usable = out.usable && at->second.usable();
  }
  std::mt19937_64 random(12345);
  std::normal_distribution<double> z;
  const double l3 = 3 * r.errors.length;
  const double o3 = 3 * r.errors.offset;
  std::vector<double> rms;
  for (int draw = 0; draw < 4000; ++draw) {
    Eigen::VectorXd e(101);
    for (int n = 0; n < 101; ++n) {
      e(n) = r.goal.before[static_cast<std::size_t>(n)] -
             (n < kFigureSamples ? r.goal.target[static_cast<std::size_t>(n)] : 0.0);
    }
    for (const PlanStep &st : plan.steps) {
      const double dose = 1 + r.errors.dose * z(random);
      const double length = 1 + std::clamp(r.errors.length * z(random), -l3, l3);
      const double dx = std::clamp(r.errors.offset * z(random), -o3, o3);
      const double dy = std::clamp(r.errors.offset * z(random), -o3, o3);
      const std::array<double, 101> u = grids.at(st.candidate).at(length, dx, dy);
      for (int n = 0; n < 101; ++n) {
        e(n) -= st.amount * dose * u[static_cast<std::size_t>(n)];
      }
    }
    rms.push_back(r.goal.scale * rmsAfterFit(e));
  }
  for (double v : rms) {
    out.mean += v / static_cast<double>(rms.size());
  }
  std::sort(rms.begin(), rms.end());
  out.p90 = rms[static_cast<std::size_t>(0.9 * static_cast<double>(rms.size()))];
  return out;
}

} // namespace polishsim::hand_recompute
