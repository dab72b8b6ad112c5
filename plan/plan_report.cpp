// SPDX-License-Identifier: GPL-3.0-or-later

#include "plan/plan_report.h"

#include <chrono>

#include "figure/figure_report.h"

namespace polishsim {
namespace {

using Clock = std::chrono::steady_clock;

std::string num(double v) { return figureNumberJson(v); }

// A JSON string: quotes, backslashes and control characters escaped, UTF-8 passed through.
std::string jsonText(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto u = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (ch == '\n') {
      out += "\\n";
    } else if (u < 0x20) {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// The stroke's values as the boxes hold them (shortest exact digits). A drawn stroke has
// ST_FLG 1, its number of points and its movement step DOT besides (XL to XK are not used);
// a harmonic one has none of these three.
std::string strokeJson(const CandidateStroke &c) {
  const auto num = [](double v) { return boxText(v); };
  std::string drawn;
  if (c.drawn) {
    drawn = ", \"ST_FLG\": 1, \"points\": " + std::to_string(c.drawn->x.size()) +
            ", \"DOT\": " + num(c.drawn->moveStep);
  }
  return "{\"XL\": " + num(c.XL) + ", \"YL\": " + num(c.YL) + ", \"OX\": " + num(c.OX) +
         ", \"OY\": " + num(c.OY) + ", \"HZ\": " + num(c.HZ) + ", \"XK\": " + num(c.XK) +
         ", \"TL\": " + num(c.TL) + ", \"MT_FLG\": " + (c.mot ? "1" : "0") +
         ", \"PP_FLG\": " + (c.pressure ? "1" : "0") + (c.balanced ? ", \"PP_MODEL\": 1" : "") +
         drawn + "}";
}

} // namespace

std::optional<PlanOutcome> makePlans(const PlanRequest &request, UnitProfileCache &cache,
                                     const UnitProfileCache::Progress &progress,
                                     const std::atomic<bool> *cancel) {
  const auto start = Clock::now();
  PlanOutcome out;
  out.candidates = request.candidates;
  out.sampling = request.sampling;
  out.inputs = request.inputs;
  out.goal = request.goal;
  std::optional<std::vector<UnitProfile>> profiles =
      cache.profiles(request.candidates, request.sampling, progress, cancel);
  if (!profiles) {
    return std::nullopt;
  }
  out.profiles = std::move(*profiles);
  const PlanSolver solver(out.profiles);
  out.usable = solver.candidates();
  out.start = analyseFigure(request.goal.before, request.inputs);
  if (out.usable == 0) {
    out.problem =
        "  磨ける候補がありません（どの候補も面圧テーブルの範囲を超えるか、何も磨きません）。";
    if (!out.profiles.empty() && !out.profiles.front().problem.empty()) {
      out.problem += "\n" + out.profiles.front().problem;
    }
  } else {
    out.plans = solver.plans(request.goal, request.maxStrokes);
    for (const Plan &p : out.plans) {
      out.predicted.push_back(analyseFigure(p.predicted, request.inputs));
    }
  }
  out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return out;
}

std::string planJson(const PlanOutcome &o) {
  std::string s = "{\n";
  s += "  \"candidates\": " + std::to_string(o.candidates.size()) + ",\n";
  s += "  \"usable\": " + std::to_string(o.usable) + ",\n";
  s += "  \"seconds\": " + num(o.seconds) + ",\n";
  s += "  \"sampling\": {\"E\": " + std::to_string(o.sampling.polishStep) +
       ", \"a\": " + std::to_string(o.sampling.averageStep) + "},\n";
  s += "  \"problem\": " + (o.problem.empty() ? std::string("null") : jsonText(o.problem)) + ",\n";
  s += "  \"start\": " + figureObjectJson(o.start, 2) + ",\n";
  s += "  \"plans\": [";
  for (std::size_t k = 0; k < o.plans.size(); ++k) {
    const Plan &p = o.plans[k];
    s += k == 0 ? "\n" : ",\n";
    s += "    {\n      \"K\": " + std::to_string(p.maxStrokes) + ",\n";
    s += "      \"rmsNm\": " + num(p.rmsNm) + ",\n";
    s += "      \"continuousRmsNm\": " + num(p.continuousRmsNm) + ",\n";
    s += "      \"steps\": [";
    for (std::size_t i = 0; i < p.steps.size(); ++i) {
      const PlanStep &st = p.steps[i];
      s += i == 0 ? "\n" : ",\n";
      s += "        {\"stroke\": " + strokeJson(o.candidates.at(st.candidate)) +
           ", \"amount\": " + num(st.amount) +
           ", \"kenmaValue\": " + std::to_string(st.kenmaValue) +
           ", \"fullRuns\": " + std::to_string(st.fullRuns) +
           ", \"peakDepthNm\": " + num(st.peakDepthNm) +
           ", \"strokeShare\": " + num(st.strokeShare) + "}";
    }
    s += p.steps.empty() ? "],\n" : "\n      ],\n";
    s += "      \"predicted\": " + figureObjectJson(o.predicted.at(k), 6) + "\n    }";
  }
  s += o.plans.empty() ? "]" : "\n  ]";
  if (o.carriedOut) {
    s += ",\n  \"carriedOut\": {\"K\": " + std::to_string(o.carriedOut->maxStrokes) +
         ", \"predictedRmsNm\": " + num(o.carriedOut->predictedRmsNm) +
         ", \"resultRmsNm\": " + num(o.carriedOut->resultRmsNm) + "}";
  }
  s += "\n}\n";
  return s;
}

void writePlanCsv(const PlanOutcome &o, std::ostream &out) {
  out << "n,r_mm,start_nm,predicted_nm,target_nm\n";
  const double s = o.inputs.diameter / 200;
  for (int n = 0; n < kFigureSamples; ++n) {
    const auto k = static_cast<std::size_t>(n);
    out << n << ',' << figureNumberJson(n * s) << ',' << figureNumberJson(o.start.wavefrontNm[k])
        << ','
        << (o.predicted.empty() ? std::string()
                                : figureNumberJson(o.predicted.back().wavefrontNm[k]))
        << ",0\n";
  }
}

} // namespace polishsim
