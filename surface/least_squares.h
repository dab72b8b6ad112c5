// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <span>
#include <string>
#include <vector>

#include "common/surface_profile.h"

// Polynomial least squares centred on the mean of the sample positions and the sliding-window
// smoothing of a profile: arithmetic only, no form and no drawing.
namespace polishsim {

// A square matrix over indices 1..m; row and column 0 exist and are never used. Zero at creation.
class SquareMatrix {
public:
  explicit SquareMatrix(int m)
      : m_m(m), m_v(static_cast<std::size_t>(m + 1) * static_cast<std::size_t>(m + 1), 0.0) {}
  int size() const { return m_m; }
  double &operator()(int i, int k) { return m_v[index(i, k)]; }
  double operator()(int i, int k) const { return m_v[index(i, k)]; }

private:
  std::size_t index(int i, int k) const {
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(m_m + 1) +
           static_cast<std::size_t>(k);
  }
  int m_m;
  std::vector<double> m_v;
};

// Normal equations A c = b of a fit with m coefficients, in powers of (x - xm).
struct NormalEquations {
  SquareMatrix a;
  std::vector<double> b; // indices 0..m, 0 unused
  double xm = 0.0;       // mean of the sample positions
};

// Sample positions x[1..n] and values y[1..n] (index 0 unused). 0^0 counts as 1.
NormalEquations buildNormalEquations(std::span<const double> x, std::span<const double> y, int n,
                                     int m);

// Gauss-Jordan elimination without pivoting; the solution replaces b. Stops at the first zero
// pivot or overflow and returns false, leaving A and b as far as they were reduced.
bool solveLinearSystem(SquareMatrix &a, std::vector<double> &b, int m);

// Sum of b[i] (x - xm)^(i-1) for i = 1..m.
double evaluatePolynomial(std::span<const double> b, double x, double xm, int m);

// Coefficients of a least-squares polynomial, whether or not the solve succeeded.
struct PolynomialFit {
  std::vector<double> coefficients; // c1..cm at indices 1..m
  double xm = 0.0;
  int m = 0;
  bool solved = false;
  double at(double x) const { return evaluatePolynomial(coefficients, x, xm, m); }
};

PolynomialFit fitPolynomialCoefficients(std::span<const double> x, std::span<const double> y, int n,
                                        int m);

// Normal equations, solve and evaluation at one position in a row; a failed solve still
// evaluates the partly reduced coefficients.
double fitPolynomial(std::span<const double> x, std::span<const double> y, int n, int m, double at);

// The largest odd window a sliding smoothing from first index s0 can use inside the profile's
// index range -201..201.
int maxSlidingWindow(int s0);

// Why a sliding smoothing with these figures cannot run (empty when it can).
std::string slidingWindowProblem(int s0, int n, int m, int maxN);

// One smoothed value for every index s0..0 of a source profile.
struct WindowSmoothing {
  std::vector<double> values;  // values[d - s0] for d = s0..0
  std::vector<double> samples; // the samples y[0..n] of the last window (that of d = 0)
  bool finite = true;          // false when some value overflowed
};

// Sliding least-squares windows of n samples (n odd, h = (n - 1) / 2): near s0 the window that
// starts at s0, else the window from d - h + 2 to d + h + 2. Returns no values when the figures
// fail slidingWindowProblem.
WindowSmoothing slidingWindowSmooth(const ProfileArray &source, int s0, int n, int m);

} // namespace polishsim
