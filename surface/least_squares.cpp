// SPDX-License-Identifier: GPL-3.0-or-later

#include "surface/least_squares.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "common/numbers.h"

namespace polishsim {

namespace {

// The powers (x[j] - xm)^e for j = 1..n and e = 0..maxE, as std::pow gives them, row j at
// (j - 1) (maxE + 1). The windows of a sliding smoothing are runs of whole numbers, so their
// differences from the mean are the same from one window to the next: the last table is kept
// (per thread) and used again when the differences are the same to the bit.
const std::vector<double> &powerTable(std::span<const double> x, double xm, int n, int maxE) {
  struct Table {
    std::vector<double> differences;
    int maxE = -1;
    std::vector<double> powers;
  };
  thread_local Table table;
  thread_local std::vector<double> differences;
  differences.resize(static_cast<std::size_t>(n));
  for (int j = 1; j <= n; ++j) {
    differences[static_cast<std::size_t>(j - 1)] = x[static_cast<std::size_t>(j)] - xm;
  }
  const bool same = table.maxE == maxE && table.differences.size() == differences.size() &&
                    std::memcmp(table.differences.data(), differences.data(),
                                differences.size() * sizeof(double)) == 0;
  if (!same) {
    const auto stride = static_cast<std::size_t>(maxE) + 1;
    // The table names its samples only once it holds their powers: an allocation that fails
    // midway leaves no table that a later call would take for this one.
    table.maxE = -1;
    table.powers.resize(differences.size() * stride);
    for (std::size_t j = 0; j < differences.size(); ++j) {
      for (int e = 0; e <= maxE; ++e) {
        table.powers[j * stride + static_cast<std::size_t>(e)] =
            std::pow(differences[j], static_cast<double>(e));
      }
    }
    table.differences = differences;
    table.maxE = maxE;
  }
  return table.powers;
}

} // namespace

NormalEquations buildNormalEquations(std::span<const double> x, std::span<const double> y, int n,
                                     int m) {
  NormalEquations eq{SquareMatrix(m), std::vector<double>(static_cast<std::size_t>(m) + 1, 0.0),
                     0.0};
  double sum = 0.0;
  for (int j = 1; j <= n; ++j) {
    sum += x[static_cast<std::size_t>(j)];
  }
  eq.xm = sum / n;
  const int maxE = std::max(2 * m - 2, m - 1);
  const auto stride = static_cast<std::size_t>(maxE) + 1;
  const std::vector<double> &powers = powerTable(x, eq.xm, n, maxE);
  const auto power = [&](int j, int e) {
    return powers[static_cast<std::size_t>(j - 1) * stride + static_cast<std::size_t>(e)];
  };
  for (int i = 1; i <= m; ++i) {
    double bi = 0.0;
    for (int j = 1; j <= n; ++j) {
      bi += power(j, i - 1) * y[static_cast<std::size_t>(j)];
    }
    eq.b[static_cast<std::size_t>(i)] = bi;
  }
  // A[i, k] depends on i + k only: each power sum is formed once, over l = 1..n in order.
  std::vector<double> powerSums(static_cast<std::size_t>(2 * m - 1), 0.0);
  for (int e = 0; e <= 2 * m - 2; ++e) {
    double s = 0.0;
    for (int l = 1; l <= n; ++l) {
      s += power(l, e);
    }
    powerSums[static_cast<std::size_t>(e)] = s;
  }
  for (int i = 1; i <= m; ++i) {
    for (int k = i; k <= m; ++k) {
      const double v = powerSums[static_cast<std::size_t>((k - 1) + (i - 1))];
      eq.a(i, k) = v;
      eq.a(k, i) = v;
    }
  }
  return eq;
}

bool solveLinearSystem(SquareMatrix &a, std::vector<double> &b, int m) {
  auto bi = [&b](int i) -> double & { return b[static_cast<std::size_t>(i)]; };
  // Each result is checked before it is stored, as an arithmetic error would stop the routine
  // before the assignment.
  for (int i = 1; i <= m; ++i) {
    const double p = a(i, i);
    if (p == 0.0 || !std::isfinite(p)) {
      return false;
    }
    for (int j = i; j <= m; ++j) {
      const double v = a(i, j) / p;
      if (!std::isfinite(v)) {
        return false;
      }
      a(i, j) = v;
    }
    const double bv = bi(i) / p;
    if (!std::isfinite(bv)) {
      return false;
    }
    bi(i) = bv;
    for (int k = 1; k <= m; ++k) {
      if (k == i) {
        continue;
      }
      const double f = a(k, i);
      for (int l = i; l <= m; ++l) {
        const double v = a(k, l) - f * a(i, l);
        if (!std::isfinite(v)) {
          return false;
        }
        a(k, l) = v;
      }
      const double v = bi(k) - f * bi(i);
      if (!std::isfinite(v)) {
        return false;
      }
      bi(k) = v;
    }
  }
  return true;
}

double evaluatePolynomial(std::span<const double> b, double x, double xm, int m) {
  double sum = 0.0;
  for (int i = 1; i <= m; ++i) {
    sum += b[static_cast<std::size_t>(i)] * std::pow(x - xm, static_cast<double>(i - 1));
  }
  return sum;
}

PolynomialFit fitPolynomialCoefficients(std::span<const double> x, std::span<const double> y, int n,
                                        int m) {
  NormalEquations eq = buildNormalEquations(x, y, n, m);
  PolynomialFit fit;
  fit.solved = solveLinearSystem(eq.a, eq.b, m);
  fit.coefficients = std::move(eq.b);
  fit.xm = eq.xm;
  fit.m = m;
  return fit;
}

double fitPolynomial(std::span<const double> x, std::span<const double> y, int n, int m,
                     double at) {
  return fitPolynomialCoefficients(x, y, n, m).at(at);
}

namespace {

// Highest profile index a sliding smoothing from s0 with n samples reads.
int lastIndexRead(int s0, int n) {
  const int h = (n - 1) / 2;
  int last = s0 + n - 1;
  if (s0 + h + 1 <= 0) {
    last = std::max(last, h + 2);
  }
  return last;
}

} // namespace

int maxSlidingWindow(int s0) {
  int best = 0;
  for (int n = 1; n <= 2 * kProfileHalf + 1; n += 2) {
    if (lastIndexRead(s0, n) <= kProfileHalf) {
      best = n;
    }
  }
  return best;
}

std::string slidingWindowProblem(int s0, int n, int m, int maxN) {
  if (m < 1) {
    return "  近似次数は 0 以上にしてください。";
  }
  if (n < 1) {
    return "  ｻﾝﾌﾟﾙ数は 1 以上にしてください。";
  }
  if (n > maxN || lastIndexRead(s0, n) > kProfileHalf || s0 < -kProfileHalf) {
    return "  ｻﾝﾌﾟﾙ数 " + formatInteger(n) + " は大きすぎます。" + formatInteger(maxN) +
           " 以下にしてください。";
  }
  if (n < m) {
    return "  ｻﾝﾌﾟﾙ数 " + formatInteger(n) + " が近似次数＋１ = " + formatInteger(m) +
           " より少ないため近似できません。";
  }
  return {};
}

WindowSmoothing slidingWindowSmooth(const ProfileArray &source, int s0, int n, int m) {
  WindowSmoothing out;
  if (!slidingWindowProblem(s0, n, m, n).empty()) {
    out.finite = false;
    return out;
  }
  const int h = (n - 1) / 2;
  const auto size = static_cast<std::size_t>(n) + 1;
  std::vector<double> x(size, 0.0);
  std::vector<double> y(size, 0.0);
  out.values.assign(static_cast<std::size_t>(-s0 + 1), 0.0);
  // Every index near s0 uses the same first window: its fit is formed once.
  std::optional<PolynomialFit> firstFit;
  std::vector<double> firstSamples;
  for (int d = s0; d <= 0; ++d) {
    double v = 0.0;
    if (d < s0 + h + 1) {
      if (!firstFit) {
        for (int i = 1; i <= n; ++i) {
          x[static_cast<std::size_t>(i)] = s0 + i - 1;
          y[static_cast<std::size_t>(i)] = source[s0 + i - 1];
        }
        firstFit = fitPolynomialCoefficients(x, y, n, m);
        firstSamples = y;
      }
      v = firstFit->at(d);
      out.samples = firstSamples;
    } else {
      for (int i = 1; i <= n; ++i) {
        const int xi = d - h + 1 + i;
        x[static_cast<std::size_t>(i)] = xi;
        y[static_cast<std::size_t>(i)] = source[xi];
      }
      v = fitPolynomial(x, y, n, m, d);
      out.samples = y;
    }
    if (!std::isfinite(v)) {
      out.finite = false;
    }
    out.values[static_cast<std::size_t>(d - s0)] = v;
  }
  return out;
}

} // namespace polishsim
