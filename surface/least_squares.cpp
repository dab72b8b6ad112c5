// SPDX-License-Identifier: GPL-3.0-or-later

#include "surface/least_squares.h"

#include <algorithm>
#include <cmath>

#include "common/numbers.h"
#include "sim/result_views.h"
#include "surface/surface_text.h"

namespace polishsim {

const char *const kFitOverflowMessage =
    "  近似の計算で数値があふれました。近似次数を小さくしてください。";

namespace {

constexpr Rgb kProfileMesh{100, 100, 100};
constexpr Rgb kBrown{225, 125, 0};
// windowSamples holds a window at indices 1..N, so N cannot exceed the record's last index.
constexpr int kWindowSamplesLast = kProfileHalf;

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
  for (int i = 1; i <= m; ++i) {
    double bi = 0.0;
    for (int j = 1; j <= n; ++j) {
      bi += std::pow(x[static_cast<std::size_t>(j)] - eq.xm, static_cast<double>(i - 1)) *
            y[static_cast<std::size_t>(j)];
    }
    eq.b[static_cast<std::size_t>(i)] = bi;
  }
  // A[i, k] depends on i + k only: each power sum is formed once, over l = 1..n in order.
  std::vector<double> powerSums(static_cast<std::size_t>(2 * m - 1), 0.0);
  for (int e = 0; e <= 2 * m - 2; ++e) {
    double s = 0.0;
    for (int l = 1; l <= n; ++l) {
      s += std::pow(x[static_cast<std::size_t>(l)] - eq.xm, static_cast<double>(e));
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

FitSettings readFitSettings(const Form &main) {
  FitSettings s;
  const std::string &order = main.text(Main::Text21);
  const std::string &count = main.text(Main::Text23);
  if (!hasLeadingNumber(order)) {
    s.problem = "  近似次数が数値ではありません。0 以上の整数を入れてください。";
    return s;
  }
  s.m = toInt16(readNumber(order) + 1);
  if (s.m < 1) {
    s.problem = "  近似次数は 0 以上にしてください。";
    return s;
  }
  if (!hasLeadingNumber(count)) {
    s.problem = "  ｻﾝﾌﾟﾙ数が数値ではありません。1 以上の整数を入れてください。";
    return s;
  }
  int n = readInt16(count);
  if (n < 1) {
    s.problem = "  ｻﾝﾌﾟﾙ数は 1 以上にしてください。";
    return s;
  }
  // An even count is made odd, so that the window has a middle sample.
  if (n == 2 * static_cast<int>(roundHalfEven(n / 2.0 - 0.1))) {
    n += 1;
  }
  s.n = n;
  return s;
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

void drawSmoothedRemoval(Workspace &ws) {
  drawMesh(ws.canvas, 250, 250, 20, 14, 140, 200, 11, 11, kProfileMesh);
  SurfaceProfile &p = ws.profile;
  if (p.peakAverageRemoval == 0.0) {
    p.peakAverageRemoval = 1.0;
  }
  std::int16_t previous = 0;
  for (int i = -99; i <= 99; ++i) {
    const std::int16_t v = toInt16(p.smoothedRemoval[i] / p.peakAverageRemoval * 255);
    if (i > -99) {
      ws.canvas.line(i + 349, previous / 1.82 + 250, i + 350, v / 1.82 + 250, kBrown);
    }
    previous = v;
  }
}

bool fit2(Workspace &ws) {
  constexpr int s0 = -99;
  const FitSettings settings = readFitSettings(ws.main);
  if (!settings.problem.empty()) {
    ws.ui.message(settings.problem);
    return false;
  }
  const int maxN = std::min(maxSlidingWindow(s0), kWindowSamplesLast);
  if (const std::string problem = slidingWindowProblem(s0, settings.n, settings.m, maxN);
      !problem.empty()) {
    ws.ui.message(problem);
    return false;
  }
  const WindowSmoothing result =
      slidingWindowSmooth(ws.profile.rawRemoval, s0, settings.n, settings.m);
  if (!result.finite) {
    ws.ui.message(kFitOverflowMessage);
    return false;
  }
  SurfaceProfile &p = ws.profile;
  for (int i = 1; i <= settings.n; ++i) {
    p.windowSamples[i] = result.samples[static_cast<std::size_t>(i)];
  }
  for (int d = s0; d <= 0; ++d) {
    const double v = result.values[static_cast<std::size_t>(d - s0)];
    p.smoothedRemoval[d] = v;
    ws.grid.averagedRemoval.at(d, 0) = v;
  }
  for (int d = s0; d <= 0; ++d) {
    p.smoothedRemoval[-d] = p.smoothedRemoval[d];
    ws.grid.averagedRemoval.at(-d, 0) = ws.grid.averagedRemoval.at(d, 0);
  }
  drawSmoothedRemoval(ws);
  return true;
}

} // namespace polishsim
