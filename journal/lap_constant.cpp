// SPDX-License-Identifier: GPL-3.0-or-later

#include "journal/lap_constant.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include <Eigen/Dense>
#include <nlohmann/json.hpp>

#include "common/polish_grid.h"
#include "plan/average_peak.h"
#include "plan/unit_profiles.h"

namespace polishsim::journal {
namespace {

using Vector = Eigen::VectorXd;
using Matrix = Eigen::MatrixXd;

static_assert(kRadialSamples == kFigureSamples,
              "the journal samples the radius as the figure does");

// The figure's area weights of the samples (r dr, trapezoid: 1/8 at the centre, n inside, 50
// at the rim).
const RadialArray &areaWeights() { return figureWeights(); }

// v less its weighted least-squares piston and focus (a + b n²), as the figure fits them.
RadialArray withoutPistonFocus(const RadialArray &v) {
  const RadialArray none{};
  const PistonFocus fit = fitPistonFocus(v.data(), none.data());
  RadialArray out{};
  for (int n = 0; n < kRadialSamples; ++n) {
    out[static_cast<std::size_t>(n)] = v[static_cast<std::size_t>(n)] - fit.a - fit.b * n * n;
  }
  return out;
}

// The area-weighted RMS over the disc.
double discRms(const RadialArray &v) {
  const RadialArray &w = areaWeights();
  double sum = 0;
  double weight = 0;
  for (std::size_t n = 0; n < v.size(); ++n) {
    sum += w[n] * v[n] * v[n];
    weight += w[n];
  }
  return std::sqrt(sum / weight);
}

// The measured error of a test in nm of the real mirror at r_n = n D / 200.
RadialArray errorNm(const MeasuredTest &t) {
  RadialArray out{};
  const double scale = t.surface.diameter / 200.0 * 1e6;
  for (std::size_t n = 0; n < out.size(); ++n) {
    out[n] = t.surface.error[n] * scale;
  }
  return out;
}

FigureHeights heightsOf(const MeasuredTest &t) {
  FigureHeights h{};
  for (std::size_t n = 0; n < h.size(); ++n) {
    h[n] = t.surface.heights[n];
  }
  return h;
}

// The zones of a test's file in the order of their radius.
std::vector<FoucaultZone> sortedZones(const MeasuredMirror &m) {
  std::vector<FoucaultZone> z = m.zones;
  std::sort(z.begin(), z.end(),
            [](const FoucaultZone &a, const FoucaultZone &b) { return a.inner < b.inner; });
  return z;
}

bool canCompareReadings(const MeasuredTest &from, const MeasuredTest &to) {
  return to.mirror.format == MeasuredFormat::Foucault && to.surface.mask.has_value() &&
         to.surface.mask->edges.size() >= 3 && from.surface.diameter > 0;
}

bool sameMask(const MeasuredTest &a, const MeasuredTest &b) {
  if (a.mirror.format != MeasuredFormat::Foucault || !a.surface.mask || !b.surface.mask) {
    return false;
  }
  const FoucaultMask &x = *a.surface.mask;
  const FoucaultMask &y = *b.surface.mask;
  if (x.zoneRadius != y.zoneRadius || x.fixedSource != y.fixedSource ||
      x.edges.size() != y.edges.size()) {
    return false;
  }
  for (std::size_t k = 0; k < x.edges.size(); ++k) {
    if (std::fabs(x.edges[k] - y.edges[k]) > 1e-9 * std::max(1.0, std::fabs(x.edges[k]))) {
      return false;
    }
  }
  return true;
}

// The rows of one pair: the measured change (b), the change per unit κ (k) and the columns of
// the pair's own free terms (zero point or piston, and focus), each row already divided by its
// measurement's standard deviation.
struct PairRows {
  Vector b;
  Vector k;
  Matrix nuisance;
  PairFit fit;
  bool readingsOnly = false;
};

// The readings of touching zones of a surface, as the figure analysis reads them.
std::vector<double> readingsOf(const FigureHeights &h, const FigureInputs &in) {
  const SurfaceFigure f = analyseFigure(h, in);
  std::vector<double> out;
  out.reserve(f.zones.size());
  for (const ZoneReading &z : f.zones) {
    out.push_back(z.reading);
  }
  return out;
}

std::optional<PairRows> readingRows(const MeasuredTest &from, const MeasuredTest &to,
                                    const RadialArray &perKappaNm, const Project &p) {
  const FoucaultMask &mask = *to.surface.mask;
  FigureInputs in;
  in.diameter = to.surface.diameter;
  in.wavelength = p.mirror.wavelengthNm;
  in.targetEpsilon = p.mirror.targetEpsilon;
  in.fNumber = from.surface.fNumber;
  in.fixedSource = mask.fixedSource;
  in.zoneRadius = mask.zoneRadius;
  in.zoneEdges = mask.edges;
  if (checkFigureInputs(in)) {
    return std::nullopt;
  }
  const FigureHeights h0 = heightsOf(from);
  const std::vector<double> r0 = readingsOf(h0, in);
  const std::vector<FoucaultZone> measured = sortedZones(to.mirror);
  if (r0.size() != measured.size()) {
    return std::nullopt;
  }
  // The readings' change per unit κ and per unit of focus, by a difference over a change of
  // about 50 nm of the surface (the readings follow the slopes linearly at that size).
  const double modelPerNm = 1e-6 * 200.0 / to.surface.diameter;
  double peak = 0;
  for (double v : perKappaNm) {
    peak = std::max(peak, std::fabs(v));
  }
  if (!(peak > 0)) {
    return std::nullopt;
  }
  const double dk = 50.0 / peak;
  const double df = 50.0 * modelPerNm / 1e4;
  FigureHeights hk = h0;
  FigureHeights hf = h0;
  for (std::size_t n = 0; n < h0.size(); ++n) {
    const double v = n < perKappaNm.size() ? perKappaNm[n] : perKappaNm.back();
    hk[n] -= dk * v * modelPerNm;
    hf[n] += df * static_cast<double>(n * n);
  }
  const std::vector<double> rk = readingsOf(hk, in);
  const std::vector<double> rf = readingsOf(hf, in);
  const std::size_t count = r0.size();
  PairRows rows;
  rows.readingsOnly = true;
  rows.b.resize(static_cast<Eigen::Index>(count));
  rows.k.resize(static_cast<Eigen::Index>(count));
  rows.nuisance.resize(static_cast<Eigen::Index>(count), 2);
  const double sigma = std::sqrt(2.0) * std::max(from.readingErrorMm, to.readingErrorMm);
  const bool same = sameMask(from, to);
  const std::vector<FoucaultZone> before = sortedZones(from.mirror);
  for (std::size_t z = 0; z < count; ++z) {
    const auto i = static_cast<Eigen::Index>(z);
    // With the same mask the change is taken reading by reading; otherwise against the readings
    // of the earlier test's reduced surface at the later test's zones.
    const double start = same ? before[z].reading : r0[z];
    rows.b(i) = (measured[z].reading - start) / sigma;
    rows.k(i) = (rk[z] - r0[z]) / dk / sigma;
    rows.nuisance(i, 0) = 1.0 / sigma;
    rows.nuisance(i, 1) = (rf[z] - r0[z]) / df / 1e4 / sigma;
  }
  rows.fit.readings = true;
  return rows;
}

PairRows profileRows(const MeasuredTest &from, const MeasuredTest &to,
                     const RadialArray &perKappaNm) {
  const RadialArray e0 = errorNm(from);
  const RadialArray e1 = errorNm(to);
  const RadialArray &w = areaWeights();
  PairRows rows;
  rows.b.resize(kRadialSamples);
  rows.k.resize(kRadialSamples);
  rows.nuisance.resize(kRadialSamples, 2);
  for (int n = 0; n < kRadialSamples; ++n) {
    const auto u = static_cast<std::size_t>(n);
    const double s = std::sqrt(w[u]);
    rows.b(n) = s * (e1[u] - e0[u]);
    rows.k(n) = -s * perKappaNm[u];
    rows.nuisance(n, 0) = s;
    rows.nuisance(n, 1) = s * n * n / 1e4;
  }
  return rows;
}

// The part of v orthogonal to the columns of m (which may be nearly dependent).
Vector orthogonalPart(const Matrix &m, const Vector &v) {
  const Eigen::JacobiSVD<Matrix> svd(m, Eigen::ComputeThinU);
  const Vector &s = svd.singularValues();
  Vector out = v;
  const double tol = s.size() > 0 ? s(0) * 1e-10 : 0;
  for (Eigen::Index c = 0; c < s.size(); ++c) {
    if (s(c) > tol) {
      const Vector u = svd.matrixU().col(c);
      out -= u * u.dot(v);
    }
  }
  return out;
}

struct PairInput {
  int fromIndex = 0;
  int toIndex = 0;
  std::vector<SessionEntry> sessions;
};

} // namespace

CycleRemoval cycleRemoval(const CandidateStroke &c, int polishStep, int averageStep) {
  CycleRemoval out;
  PlanSampling s;
  s.polishStep = polishStep;
  s.averageStep = averageStep;
  if (auto problem = samplingProblem(s)) {
    out.problem = *problem;
    return out;
  }
  const auto removal = std::make_unique<GridArray>();
  if (auto problem = sweepCandidate(c, s, *removal)) {
    out.problem = *problem;
    return out;
  }
  const auto average =
      std::make_unique<AverageRowAndPeak>(averagedRowAndPeak(*removal, averageStep));
  // The turned copies of the average: angles 0, a, 2a, ... up to 359.
  const int copies = 359 / averageStep + 1;
  for (int n = 0; n < kRadialSamples; ++n) {
    out.perCycle[static_cast<std::size_t>(n)] =
        average->row[static_cast<std::size_t>(n + kGridHalf)] / static_cast<double>(copies);
  }
  if (!(*std::max_element(out.perCycle.begin(), out.perCycle.end()) > 0)) {
    out.problem = "  このストロークでは何も磨かれません。";
  }
  return out;
}

RadialArray removalPerKappaNm(const std::vector<SessionEntry> &sessions,
                              const std::vector<CycleRemoval> &cycles, double diameterMm) {
  RadialArray out{};
  for (std::size_t k = 0; k < sessions.size() && k < cycles.size(); ++k) {
    const double cyclesWorked = sessions[k].minutes * sessions[k].cyclesPerMinute;
    for (std::size_t n = 0; n < out.size(); ++n) {
      out[n] += cyclesWorked * cycles[k].perCycle[n] * diameterMm / 1000.0;
    }
  }
  return out;
}

TestRead readTest(const TestEntry &t) {
  TestRead out;
  MeasuredRead read = parseMeasuredMirror(t.measuredText);
  if (!read.mirror) {
    out.problem = read.problem;
    return out;
  }
  SurfaceReduction reduced = reduceMeasuredMirror(*read.mirror);
  if (!reduced.surface) {
    out.problem = reduced.problem;
    return out;
  }
  MeasuredTest test;
  test.mirror = std::move(*read.mirror);
  test.surface = std::move(*reduced.surface);
  out.test = std::move(test);
  return out;
}

namespace {

// The pairs of successive tests with sessions between them, and every test read back.
struct JournalPairs {
  std::vector<PairInput> pairs;
  std::vector<std::optional<MeasuredTest>> tests; // by journal place
  std::string problem;
};

JournalPairs pairsOf(const Project &p) {
  JournalPairs out;
  out.tests.resize(p.journal.size());
  int lastTest = -1;
  std::vector<SessionEntry> between;
  for (std::size_t k = 0; k < p.journal.size(); ++k) {
    if (const auto *t = std::get_if<TestEntry>(&p.journal[k])) {
      TestRead read = readTest(*t);
      if (!read.test) {
        out.problem =
            "  記録 " + std::to_string(k + 1) + " の測定が読めません。" + "\n" + read.problem;
        return out;
      }
      out.tests[k] = std::move(read.test);
      if (lastTest >= 0 && !between.empty()) {
        out.pairs.push_back({lastTest, static_cast<int>(k), between});
      }
      lastTest = static_cast<int>(k);
      between.clear();
    } else {
      between.push_back(std::get<SessionEntry>(p.journal[k]));
    }
  }
  return out;
}

std::optional<std::vector<CycleRemoval>> cyclesOf(const std::vector<SessionEntry> &sessions,
                                                  int polishStep, int averageStep,
                                                  std::string &problem) {
  std::vector<CycleRemoval> out;
  for (const SessionEntry &s : sessions) {
    CycleRemoval c = cycleRemoval(s.stroke, polishStep, averageStep);
    if (!c.problem.empty()) {
      problem = "  " + s.time + " の作業のストローク：" + c.problem;
      return std::nullopt;
    }
    out.push_back(std::move(c));
  }
  return out;
}

} // namespace

Calibration calibrate(const Project &p, int polishStep, int averageStep) {
  Calibration out;
  out.polishStep = polishStep;
  out.averageStep = averageStep;
  JournalPairs journal = pairsOf(p);
  if (!journal.problem.empty()) {
    out.problem = journal.problem;
    return out;
  }
  if (journal.pairs.empty()) {
    out.problem = "  ラップ定数を求めるには、作業をはさんだ二つのテストが要ります。";
    return out;
  }
  std::vector<PairRows> rows;
  std::vector<RadialArray> perKappa;
  for (const PairInput &pair : journal.pairs) {
    std::string problem;
    const auto cycles = cyclesOf(pair.sessions, polishStep, averageStep, problem);
    if (!cycles) {
      out.problem = problem;
      return out;
    }
    const MeasuredTest &from = *journal.tests[static_cast<std::size_t>(pair.fromIndex)];
    const MeasuredTest &to = *journal.tests[static_cast<std::size_t>(pair.toIndex)];
    const RadialArray g = removalPerKappaNm(pair.sessions, *cycles, p.mirror.diameterMm);
    std::optional<PairRows> r;
    if (canCompareReadings(from, to)) {
      r = readingRows(from, to, g, p);
    }
    if (!r) {
      r = profileRows(from, to, g);
    }
    r->fit.fromTest = pair.fromIndex + 1;
    r->fit.toTest = pair.toIndex + 1;
    r->fit.sessions = static_cast<int>(pair.sessions.size());
    rows.push_back(std::move(*r));
    perKappa.push_back(g);
  }
  // A profile's rows are divided by the scatter of that pair's own fit, so that pairs measured
  // in different ways count by how well each was measured.
  for (PairRows &r : rows) {
    if (r.readingsOnly) {
      continue;
    }
    const Vector kt = orthogonalPart(r.nuisance, r.k);
    const Vector bt = orthogonalPart(r.nuisance, r.b);
    const double kk = kt.squaredNorm();
    const double kappa = kk > 0 ? kt.dot(bt) / kk : 0;
    const double dof = std::max(1.0, static_cast<double>(r.b.size()) - 3);
    const double sigma = std::max(std::sqrt((bt - kappa * kt).squaredNorm() / dof), 1e-9);
    r.b /= sigma;
    r.k /= sigma;
    r.nuisance /= sigma;
  }
  double kk = 0;
  double kb = 0;
  double bb = 0;
  double rowsCount = 0;
  bool readingsOnly = true;
  std::vector<std::pair<Vector, Vector>> projected;
  for (const PairRows &r : rows) {
    const Vector kt = orthogonalPart(r.nuisance, r.k);
    const Vector bt = orthogonalPart(r.nuisance, r.b);
    kk += kt.squaredNorm();
    kb += kt.dot(bt);
    bb += bt.squaredNorm();
    rowsCount += static_cast<double>(r.b.size());
    readingsOnly = readingsOnly && r.readingsOnly;
    projected.emplace_back(kt, bt);
  }
  if (!(kk > 0)) {
    out.problem = "  作業の削れが測定に現れない（ピストンとフォーカスだけの）変化です。";
    return out;
  }
  const double kappa = kb / kk;
  double rss = 0;
  for (const auto &[kt, bt] : projected) {
    rss += (bt - kappa * kt).squaredNorm();
  }
  const double free = 1.0 + 2.0 * static_cast<double>(rows.size());
  const double dof = rowsCount - free;
  if (dof < 1) {
    out.problem = "  読み取りの数が少なすぎて、ラップ定数の誤差を見積もれません。";
    return out;
  }
  // Readings come with their own standard deviation: the fit's scatter may not claim better.
  const double scatter = readingsOnly ? std::max(rss / dof, 1.0) : rss / dof;
  out.stdErrNmPerM = std::sqrt(scatter / kk);
  out.explainedFraction = bb > 0 ? 1.0 - rss / bb : 0;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    PairFit fit = rows[k].fit;
    const MeasuredTest &from = *journal.tests[static_cast<std::size_t>(fit.fromTest - 1)];
    const MeasuredTest &to = *journal.tests[static_cast<std::size_t>(fit.toTest - 1)];
    RadialArray measured{};
    RadialArray predicted{};
    const RadialArray e0 = errorNm(from);
    const RadialArray e1 = errorNm(to);
    for (std::size_t n = 0; n < measured.size(); ++n) {
      measured[n] = e1[n] - e0[n];
      predicted[n] = -kappa * perKappa[k][n];
    }
    RadialArray residual{};
    for (std::size_t n = 0; n < measured.size(); ++n) {
      residual[n] = measured[n] - predicted[n];
    }
    fit.measuredChangeNm = withoutPistonFocus(measured);
    fit.predictedChangeNm = withoutPistonFocus(predicted);
    fit.measuredChangeRmsNm = discRms(fit.measuredChangeNm);
    fit.predictedChangeRmsNm = discRms(fit.predictedChangeNm);
    fit.residualRmsNm = discRms(withoutPistonFocus(residual));
    out.pairs.push_back(fit);
  }
  // A change that the tests cannot tell from their own reading errors gives no κ: neither a κ
  // within two standard errors of nothing, nor readings that changed less than their noise.
  const bool noiseOnly = readingsOnly && bb <= rowsCount - 2.0 * static_cast<double>(rows.size());
  if (noiseOnly || std::fabs(kappa) < 2 * out.stdErrNmPerM) {
    char estimate[64];
    std::snprintf(estimate, sizeof estimate, "%.2g ± %.2g", kappa, out.stdErrNmPerM);
    out.problem =
        std::string("  測定された変化はテストの誤差の範囲内です（κ = ") + estimate +
        " nm/m）。ラップ定数はまだ求められません。作業を長くするか、測定を重ねてください。";
    return out;
  }
  out.kappaNmPerM = kappa;
  return out;
}

Prediction predictAfter(const Project &p, const std::optional<SessionEntry> &next, int polishStep,
                        int averageStep) {
  Prediction out;
  int last = -1;
  for (std::size_t k = 0; k < p.journal.size(); ++k) {
    if (std::holds_alternative<TestEntry>(p.journal[k])) {
      last = static_cast<int>(k);
    }
  }
  if (last < 0) {
    out.problem = "  予測の出発点になるテストがありません。";
    return out;
  }
  TestRead read = readTest(std::get<TestEntry>(p.journal[static_cast<std::size_t>(last)]));
  if (!read.test) {
    out.problem = read.problem;
    return out;
  }
  std::vector<SessionEntry> sessions;
  for (std::size_t k = static_cast<std::size_t>(last) + 1; k < p.journal.size(); ++k) {
    sessions.push_back(std::get<SessionEntry>(p.journal[k]));
  }
  if (next) {
    sessions.push_back(*next);
  }
  out.before = heightsOf(*read.test);
  if (!p.lap) {
    out.problem = "  ラップ定数がまだありません（較正するか、値を入力してください）。";
    return out;
  }
  std::string problem;
  const auto cycles = cyclesOf(sessions, polishStep, averageStep, problem);
  if (!cycles) {
    out.problem = problem;
    return out;
  }
  const RadialArray g = removalPerKappaNm(sessions, *cycles, p.mirror.diameterMm);
  const double modelPerNm = 1e-6 * 200.0 / read.test->surface.diameter;
  FigureHeights after = *out.before;
  for (std::size_t n = 0; n < after.size(); ++n) {
    after[n] -= p.lap->kappaNmPerM * g[std::min(n, g.size() - 1)] * modelPerNm;
  }
  out.after = after;
  return out;
}

std::optional<double> minutesForDepth(const CycleRemoval &c, double kappaNmPerM,
                                      double cyclesPerMinute, double diameterMm, double depthNm) {
  const double peak = *std::max_element(c.perCycle.begin(), c.perCycle.end());
  const double perMinute = kappaNmPerM * cyclesPerMinute * peak * diameterMm / 1000.0;
  if (!(perMinute > 0) || !std::isfinite(perMinute)) {
    return std::nullopt;
  }
  return depthNm / perMinute;
}

std::string calibrationJson(const Calibration &c) {
  using Json = nlohmann::ordered_json;
  Json j;
  j["kappaNmPerM"] = c.kappaNmPerM ? Json(*c.kappaNmPerM) : Json(nullptr);
  j["kappaStdErr"] = c.kappaNmPerM ? Json(c.stdErrNmPerM) : Json(nullptr);
  j["explainedFraction"] = c.kappaNmPerM ? Json(c.explainedFraction) : Json(nullptr);
  j["sampling"] = {{"E", c.polishStep}, {"a", c.averageStep}};
  Json pairs = Json::array();
  for (const PairFit &f : c.pairs) {
    pairs.push_back({{"fromTest", f.fromTest},
                     {"toTest", f.toTest},
                     {"sessions", f.sessions},
                     {"comparedAs", f.readings ? "readings" : "profile"},
                     {"predictedChangeRmsNm", f.predictedChangeRmsNm},
                     {"measuredChangeRmsNm", f.measuredChangeRmsNm},
                     {"residualRmsNm", f.residualRmsNm}});
  }
  j["pairs"] = pairs;
  j["problem"] = c.problem.empty() ? Json(nullptr) : Json(c.problem);
  return j.dump(2, ' ', false, Json::error_handler_t::replace);
}

} // namespace polishsim::journal
