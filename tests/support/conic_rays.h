// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cmath>
#include <vector>

// The geometric answer for the tester pictures of exact conics, derived apart from the program:
// the reflected ray's angle from the normal's angle and the source's.
namespace polishsim::test_support {

// The exact conic of ε (0 paraboloid, 1 sphere) and R = 2 F D: its sag and slope at r (mm).
struct ExactConic {
  double epsilon;
  double radius;
  double sag(double r) const {
    const double c = 1 / radius;
    return c * r * r / (1 + std::sqrt(1 - epsilon * c * c * r * r));
  }
  double slope(double r) const {
    const double c = 1 / radius;
    return c * r / std::sqrt(1 - epsilon * c * c * r * r);
  }
  // Sampled as the figure analysis holds a 200 mm mirror (n mm, n = 0..100).
  std::array<double, 101> heights() const {
    std::array<double, 101> h{};
    for (int n = 0; n <= 100; ++n) {
      h[static_cast<std::size_t>(n)] = sag(n);
    }
    return h;
  }
};

// Where the ray from the axial source at Ls reflected at radius r meets the plane at Lg: the
// normal leans by φ = atan z', the ray back towards the source by β = atan (r / (Ls − z)), so
// the reflected ray leans by γ = 2φ − β towards the axis.
inline double closedFormAberration(const ExactConic &m, double ls, double lg, double r) {
  const double z = m.sag(r);
  const double phi = std::atan(m.slope(r));
  const double beta = std::atan2(r, ls - z);
  return r - (lg - z) * std::tan(2 * phi - beta);
}

// Radii on 0..rim where |TA| crosses (2j + 1) p / 4, by a fine scan and bisection.
inline std::vector<double> closedFormEdges(const ExactConic &m, double ls, double lg, double p,
                                           double rim = 100) {
  std::vector<double> edges;
  auto level = [p](double ta) { return std::floor(std::abs(ta) / (p / 2) + 0.5); };
  constexpr int kSteps = 20000;
  double r0 = 0;
  double l0 = level(closedFormAberration(m, ls, lg, 0));
  for (int k = 1; k <= kSteps; ++k) {
    const double r1 = rim * k / kSteps;
    const double l1 = level(closedFormAberration(m, ls, lg, r1));
    if (l1 != l0) {
      double a = r0;
      double b = r1;
      for (int it = 0; it < 50; ++it) {
        const double mid = (a + b) / 2;
        (level(closedFormAberration(m, ls, lg, mid)) == l0 ? a : b) = mid;
      }
      edges.push_back((a + b) / 2);
    }
    r0 = r1;
    l0 = l1;
  }
  return edges;
}

} // namespace polishsim::test_support
