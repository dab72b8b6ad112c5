// SPDX-License-Identifier: GPL-3.0-or-later

#include "workbench/load_integrals.h"

#include "common/constants.h"
#include "common/numbers.h"
#include "workbench/overlap_geometry.h"

namespace polishsim {
namespace {

// Most strips of one evaluation: four mirror diameters. A sensible contact region needs at most
// 501; a huge or infinite span (a very negative offset, a huge tool radius typed into a box)
// would otherwise keep the strips going for hours or for ever.
constexpr int kMaxStrips = 2000;

} // namespace

LoadIntegral lensLoad(double d, double a, double b, LoadPlot *plot) {
  const double r = kMirrorRadius;
  LoadIntegral out;
  double areaSum = 0.0;
  if (plot != nullptr) {
    plot->begin(a, b);
  }
  const double end = 2 * r - d;
  int i = 0;
  for (double x = 0.0; x <= end && i < kMaxStrips; x += kLoadStep, ++i) {
    double p = x * a + b;
    if (p < 0) {
      p = 0;
    }
    const double area = lensStrip(r, d, x, kLoadStep);
    areaSum += area;
    const double lever = x - (r - d);
    out.moment += area * p * lever;
    out.force += area * p;
    if (plot != nullptr) {
      plot->strip(i, area, areaSum, p, out.moment);
    }
  }
  if (plot != nullptr) {
    plot->end(out);
  }
  return out;
}

LoadIntegral overlapLoad(double r1, double r2, double d, double a, double b, bool mot,
                         LoadPlot *plot) {
  LoadIntegral out;
  double areaSum = 0.0;
  if (plot != nullptr) {
    plot->begin(a, b);
  }
  const double end = 2 * r2;
  int i = 0;
  for (double x = 0.0; x <= end && i < kMaxStrips; x += kLoadStep, ++i) {
    const double p = x * a + b;
    if (p < 0) {
      break;
    }
    const Strip s =
        mot ? overlapStripMot(r1, r2, d, x, kLoadStep) : overlapStripTot(r1, r2, d, x, kLoadStep);
    areaSum += s.area;
    const double lever = x - (r2 - d);
    out.moment += s.area * p * lever;
    out.force += s.area * p;
    if (plot != nullptr) {
      plot->strip(i, s.area, areaSum, p, out.moment);
    }
  }
  if (plot != nullptr) {
    plot->end(out);
  }
  return out;
}

void CanvasLoadPlot::begin(double a, double b) {
  m_ws.main.setText(Main::Label3, formatPattern(a, "000.000000"));
  m_ws.main.setText(Main::Label4, formatPattern(b, "000.000000"));
  m_ws.canvas.fillRect(0, 0, 500, m_ws.canvas.height(), kBlack);
}

void CanvasLoadPlot::strip(int i, double area, double areaSum, double pressure, double moment) {
  static constexpr Rgb kColours[4] = {{0, 255, 0}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
  const int y[4] = {toInt16(250 - 500 * area), toInt16(250 - 500 * areaSum),
                    toInt32(250 - 10 * pressure), toInt32(250 - 8000 * moment)};
  if (i > 0) {
    for (int c = 0; c < 4; ++c) {
      m_ws.canvas.line(i - 1, m_prev[c], i, y[c], kColours[c]);
    }
  }
  for (int c = 0; c < 4; ++c) {
    m_prev[c] = y[c];
  }
  m_ws.canvas.line(650, 250, 700, 250, kWhite);
}

void CanvasLoadPlot::end(const LoadIntegral &result) {
  m_ws.main.setText(Main::Label5, formatPattern(result.moment * 1000, "000.000000000000000"));
  m_ws.main.setText(Main::Label6, formatPattern(result.force, "000.000000000000000"));
}

LoadIntegral integrateLensLoad(Workspace &ws, double d, double a, double b) {
  CanvasLoadPlot plot(ws);
  return lensLoad(d, a, b, &plot);
}

LoadIntegral integrateOverlapLoad(Workspace &ws, double r1, double r2, double d, double a,
                                  double b) {
  CanvasLoadPlot plot(ws);
  return overlapLoad(r1, r2, d, a, b, ws.main.checked(Main::Option1), &plot);
}

} // namespace polishsim
