// SPDX-License-Identifier: GPL-3.0-or-later

#include "surface/fitting_commands.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "sim/result_views.h"
#include "surface/curvature.h"
#include "surface/least_squares.h"
#include "surface/surface_text.h"

namespace polishsim {

// Smooths the removal profile and the base surface by least squares, on settings read from the
// form. The sliding commands check those settings through slidingWindowProblem, the fixed-count
// ones through beginFixedSampleFit. Fitted values wait in local buffers until they are known to be
// finite and only then enter the shared SurfaceProfile, so a refused or overflowing fit leaves the
// earlier results in place. The removal commands then call drawSmoothedRemoval, which reads
// smoothedRemoval back from the profile; the base command hands over to showCurvatureChange.
const char *const kFitOverflowMessage =
    "  近似の計算で数値があふれました。近似次数を小さくしてください。";

namespace {

// windowSamples holds a window at indices 1..N, so N cannot exceed the record's last index.
constexpr int kWindowSamplesLast = kProfileHalf;

// A fit over a fixed number n of samples: the coefficient count m of Text21 and the sample
// arrays x, y indexed 1..n (index 0 unused).
struct FixedSampleFit {
  int m = 0;
  std::vector<double> x;
  std::vector<double> y;
};

// Reads the coefficient count of Text21 for a command with a fixed sample count n; the sample
// count box plays no part, so only the order is checked. Empty (after a message) when the order
// cannot be used.
std::optional<FixedSampleFit> beginFixedSampleFit(Workspace &ws, int n) {
  FitSettings settings = readFitSettings(ws.main);
  // readFitSettings stores m before it looks at Text23, so a problem that comes with m >= 1
  // concerns the sample count alone and is ignored here.
  if (!settings.problem.empty() && settings.m < 1) {
    ws.ui.message(settings.problem);
    return std::nullopt;
  }
  const int m = settings.m;
  // m coefficients need at least m samples: with n = 10, order 9 (m = 10) passes and order 10 (m =
  // 11) is refused.
  if (m > n) {
    ws.ui.message("  ｻﾝﾌﾟﾙ数 " + formatInteger(n) + " が近似次数＋１ = " + formatInteger(m) +
                  " より少ないため近似できません。");
    return std::nullopt;
  }
  const auto count = static_cast<std::size_t>(n + 1);
  return FixedSampleFit{m, std::vector<double>(count, 0.0), std::vector<double>(count, 0.0)};
}

} // namespace

FitSettings readFitSettings(const Form &main) {
  FitSettings s;
  const std::string &order = main.text(Main::Text21);
  const std::string &count = main.text(Main::Text23);
  if (!hasLeadingNumber(order)) {
    s.problem = "  近似次数が数値ではありません。0 以上の整数を入れてください。";
    return s;
  }
  // The constant term counts too, so order 3 gives m = 4. This must stay ahead of the count
  // checks, because beginFixedSampleFit uses m even when the count is bad.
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

void drawSmoothedRemoval(Workspace &ws) {
  drawMesh(ws.canvas, layout::kProfileMesh, kViewMeshColour);
  SurfaceProfile &p = ws.profile;
  // Avoids a division by zero below; the 1 is stored in the profile, so it also remains there
  // after drawing.
  if (p.peakAverageRemoval == 0.0) {
    p.peakAverageRemoval = 1.0;
  }
  std::int16_t previous = 0;
  for (int i = -99; i <= 99; ++i) {
    const std::int16_t v = toInt16(p.smoothedRemoval[i] / p.peakAverageRemoval * 255);
    // Index -99 only supplies the starting height; each later index draws the segment from its
    // left neighbour.
    if (i > -99) {
      drawProfileSegment(ws.canvas, i, previous, v, kSmoothedRemovalColour);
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
  // A long window starting at -99 ends at index N - 100 and could hold more samples than
  // windowSamples has room for, so the smaller limit applies.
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
  // values[0] belongs to index -99 and values[99] to the centre; the right half is not fitted but
  // copied from the left in the next loop.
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

bool smoothWholeProfile(Workspace &ws) {
  constexpr int n = 201;
  std::optional<FixedSampleFit> samples = beginFixedSampleFit(ws, n);
  if (!samples) {
    return false;
  }
  auto &[m, x, y] = *samples;
  SurfaceProfile &p = ws.profile;
  for (int i = 1; i <= n; ++i) {
    x[static_cast<std::size_t>(i)] = i - 101;
    y[static_cast<std::size_t>(i)] = p.rawRemoval[i - 101];
  }
  // One set of coefficients serves all 201 positions, so the normal equations are solved once and
  // then just evaluated.
  const PolynomialFit fit = fitPolynomialCoefficients(x, y, n, m);
  std::vector<double> values(n, 0.0);
  for (int i = -100; i <= 100; ++i) {
    const double v = fit.at(i);
    if (!std::isfinite(v)) {
      ws.ui.message(kFitOverflowMessage);
      return false;
    }
    values[static_cast<std::size_t>(i + 100)] = v;
  }
  for (int i = -100; i <= 100; ++i) {
    p.smoothedRemoval[i] = values[static_cast<std::size_t>(i + 100)];
    ws.grid.averagedRemoval.at(i, 0) = p.smoothedRemoval[i];
    // windowSamples is filled at profile indices -100..100 here, whereas fit2 and fit1 fill it
    // from index 1.
    p.windowSamples[i] = p.rawRemoval[i];
  }
  drawSmoothedRemoval(ws);
  return true;
}

bool fit1(Workspace &ws) {
  constexpr int n = 10;
  std::optional<FixedSampleFit> samples = beginFixedSampleFit(ws, n);
  if (!samples) {
    return false;
  }
  auto &[m, x, y] = *samples;
  SurfaceProfile &p = ws.profile;
  std::vector<double> values(101, 0.0);
  std::vector<double> lastSamples;
  for (int b = 0; b <= 100; ++b) {
    for (int i = 1; i <= n; ++i) {
      int xi = 0;
      // The ten samples run from b - 5 to b + 4 and are held inside 0..100 at the ends: b = 0..4
      // uses 0..9, b = 50 uses 45..54, b = 95 uses 90..99, and b = 96..100 uses 91..100.
      if (b <= 4) {
        xi = i - 1;
      } else if (b <= 95) {
        xi = b + i - 6;
      } else {
        xi = i + 90;
      }
      x[static_cast<std::size_t>(i)] = xi;
      y[static_cast<std::size_t>(i)] = p.rawRemoval[xi];
    }
    const double v = fitPolynomial(x, y, n, m, b);
    if (!std::isfinite(v)) {
      ws.ui.message(kFitOverflowMessage);
      return false;
    }
    values[static_cast<std::size_t>(b)] = v;
    // Overwritten on each pass, so what remains is the window of b = 100, the raw values at
    // 91..100.
    lastSamples = y;
  }
  for (int i = 1; i <= n; ++i) {
    p.windowSamples[i] = lastSamples[static_cast<std::size_t>(i)];
  }
  for (int b = 0; b <= 100; ++b) {
    p.smoothedRemoval[b] = values[static_cast<std::size_t>(b)];
    ws.grid.averagedRemoval.at(b, 0) = p.smoothedRemoval[b];
  }
  drawSmoothedRemoval(ws);
  return true;
}

bool smoothBaseSurface(Workspace &ws, SurfaceState &state) {
  constexpr int s0 = -101;
  const FitSettings settings = readFitSettings(ws.main);
  if (!settings.problem.empty()) {
    ws.ui.message(settings.problem);
    return false;
  }
  // No clamp to kWindowSamplesLast is needed as in fit2, because this command does not write
  // windowSamples.
  if (const std::string problem =
          slidingWindowProblem(s0, settings.n, settings.m, maxSlidingWindow(s0));
      !problem.empty()) {
    ws.ui.message(problem);
    return false;
  }
  SurfaceProfile &p = ws.profile;
  const WindowSmoothing result = slidingWindowSmooth(p.baseSurface, s0, settings.n, settings.m);
  if (!result.finite) {
    ws.ui.message(kFitOverflowMessage);
    return false;
  }
  for (int d = s0; d <= 0; ++d) {
    p.baseScratch[d] = result.values[static_cast<std::size_t>(d - s0)];
  }
  // Source and target are the same array, and windows near the centre read past index 0, so it is
  // overwritten only after every window has been fitted. Running the command again smooths the
  // already smoothed surface further.
  for (int d = s0; d <= 0; ++d) {
    p.baseSurface[d] = p.baseScratch[d];
    p.baseSurface[-d] = p.baseScratch[d];
  }
  showCurvatureChange(ws, state);
  return true;
}

} // namespace polishsim
