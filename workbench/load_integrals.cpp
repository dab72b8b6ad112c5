// SPDX-License-Identifier: GPL-3.0-or-later

#include "workbench/load_integrals.h"

#include <cstddef>

#include "common/canvas_layout.h"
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
  const double crossPoint = overlapCrossPoint(r1, r2, d, mot);
  int i = 0;
  for (double x = 0.0; x <= end && i < kMaxStrips; x += kLoadStep, ++i) {
    const double p = x * a + b;
    if (p < 0) {
      break;
    }
    const Strip s = overlapStrip(r1, r2, d, crossPoint, x, kLoadStep, mot);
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
  m_ws.canvas.fillRect(0, 0, layout::kLoadPlotRight, m_ws.canvas.height(), kBlack);
}

void CanvasLoadPlot::strip(int i, double area, double areaSum, double pressure, double moment) {
  constexpr int zero = layout::kLoadPlotZeroY;
  const int y[4] = {toInt16(zero - 500 * area), toInt16(zero - 500 * areaSum),
                    toInt32(zero - 10 * pressure), toInt32(zero - 8000 * moment)};
  if (i > 0) {
    for (int c = 0; c < 4; ++c) {
      m_ws.canvas.line(i - 1, m_prev[c], i, y[c], kLoadPlotColours[static_cast<std::size_t>(c)]);
    }
  }
  for (int c = 0; c < 4; ++c) {
    m_prev[c] = y[c];
  }
  constexpr CanvasRect mark = layout::kLoadPlotMark;
  m_ws.canvas.line(mark.x1, mark.y1, mark.x2, mark.y2, kWhite);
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
