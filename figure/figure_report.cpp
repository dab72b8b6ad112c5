// SPDX-License-Identifier: GPL-3.0-or-later

#include "figure/figure_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "surface/curvature.h"
#include "surface/surface_text.h"

namespace polishsim {
namespace {

std::string jsonText(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      if (static_cast<unsigned char>(c) < 0x20) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
        out += buffer;
      } else {
        out += c;
      }
    }
  }
  return out + "\"";
}

// 17 significant digits, as the other result files; nothing for a value that is not finite.
std::string exactOrEmpty(double value) {
  if (!std::isfinite(value)) {
    return {};
  }
  char buffer[40];
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
  return {buffer, r.ptr};
}

// Every figure a number; ε_eff (and with it the correction) may be undefined for a surface
// without curvature.
bool figuresFinite(const SurfaceFigure &f) {
  auto finite = [](std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
  };
  if (!finite({f.pvNm, f.rmsNm, f.pvWaves, f.rmsWaves, f.strehl, f.a, f.b, f.k})) {
    return false;
  }
  if (!std::all_of(f.wavefrontNm.begin(), f.wavefrontNm.end(),
                   [](double v) { return std::isfinite(v); })) {
    return false;
  }
  return std::all_of(f.zones.begin(), f.zones.end(), [&finite](const ZoneReading &z) {
    return finite({z.inner, z.outer, z.h, z.reading, z.targetReading, z.difference});
  });
}

} // namespace

FigureInputsResult figureInputs(const Workspace &ws) {
  const auto lookup = [&ws](const FigureSettingKey &key) {
    const auto it = ws.settingTexts.find(key.key);
    return it != ws.settingTexts.end() ? it->second : std::string(key.defaultText);
  };
  return readFigureInputs(lookup, readFiniteNumber(ws.main.text(Main::Text22)));
}

std::optional<FigureHeights> currentSurfaceBefore(const Workspace &ws) {
  FigureHeights h{};
  if (ws.main.checked(Main::Check6) && hasUsableBase(ws.profile)) {
    for (int n = 0; n <= kFigureSamples; ++n) {
      h[static_cast<std::size_t>(n)] = ws.profile.baseSurface[n];
    }
    return h;
  }
  if (conicParameterProblem(ws.main)) {
    return std::nullopt;
  }
  return conicHeights(ws.main.number(Main::Text19), ws.main.number(Main::Text22));
}

FigureReport figureReport(const FigureInputsResult &inputs,
                          const std::optional<FigureHeights> &before,
                          const std::optional<FigureHeights> &after) {
  FigureReport report;
  report.inputs = inputs.inputs;
  report.problem = inputs.problem;
  auto finite = [](const FigureHeights &h) {
    for (const double v : h) {
      if (!std::isfinite(v)) {
        return false;
      }
    }
    return true;
  };
  if (!report.problem && (!before || !finite(*before) || (after && !finite(*after)))) {
    report.problem = "  面の高さに数値でない値があるため、面精度を計算できません。";
  }
  if (report.problem) {
    return report;
  }
  report.before = analyseFigure(*before, report.inputs);
  if (after) {
    report.after = analyseFigure(*after, report.inputs);
  }
  report.target = analyseFigure(conicHeights(report.inputs.targetEpsilon, report.inputs.fNumber),
                                report.inputs);
  // Inputs at the ends of the number range (a diameter of 1e300 mm, a wavelength of 1e-320 nm)
  // or a zone without slope give figures that are not numbers: none of them is shown.
  for (const auto *f : {&report.before, &report.after, &report.target}) {
    if (*f && !figuresFinite(**f)) {
      report.before.reset();
      report.after.reset();
      report.target.reset();
      report.problem = "  数値が極端すぎるため、面精度を計算できません。入力を確かめてください。";
      break;
    }
  }
  return report;
}

FigureReport figureReport(const Workspace &ws, const SurfaceState &state) {
  const std::optional<FigureHeights> before =
      state.heightsBefore ? std::optional<FigureHeights>(*state.heightsBefore)
                          : currentSurfaceBefore(ws);
  // Before the first polishing pass (or after clearing) nothing has been polished yet.
  std::optional<FigureHeights> after;
  if (state.heightsAfter && ws.grid.passCount > 0) {
    after = *state.heightsAfter;
  }
  FigureInputsResult inputs = figureInputs(ws);
  if (!inputs.problem && !before) {
    inputs.problem = conicParameterProblem(ws.main);
  }
  return figureReport(inputs, before, after);
}

std::string figureNumberJson(double value) {
  const std::string text = exactOrEmpty(value);
  return text.empty() ? "null" : text;
}

std::string figureObjectJson(const SurfaceFigure &f, int indent) {
  const std::string in(static_cast<std::size_t>(indent), ' ');
  const std::string in2 = in + "  ";
  const std::string in3 = in2 + "  ";
  auto num = figureNumberJson;
  std::string out = "{\n";
  out += in2 + "\"pvNm\": " + num(f.pvNm) + ",\n";
  out += in2 + "\"rmsNm\": " + num(f.rmsNm) + ",\n";
  out += in2 + "\"pvWaves\": " + num(f.pvWaves) + ",\n";
  out += in2 + "\"rmsWaves\": " + num(f.rmsWaves) + ",\n";
  out += in2 + "\"strehl\": " + num(f.strehl) + ",\n";
  out += in2 + "\"correctionPercent\": " +
         (f.correctionPercent ? num(*f.correctionPercent) : std::string("null")) + ",\n";
  out += in2 + "\"fit\": {\"a\": " + num(f.a) + ", \"b\": " + num(f.b) + ", \"k\": " + num(f.k) +
         ", \"epsilonEffective\": " + num(f.epsilonEffective) + "},\n";
  out += in2 + "\"zones\": [";
  for (std::size_t z = 0; z < f.zones.size(); ++z) {
    const ZoneReading &r = f.zones[z];
    out += (z == 0 ? "\n" : ",\n") + in3 + "{\"inner\": " + num(r.inner) +
           ", \"outer\": " + num(r.outer) + ", \"h\": " + num(r.h) +
           ", \"reading\": " + num(r.reading) + ", \"targetReading\": " + num(r.targetReading) +
           ", \"difference\": " + num(r.difference) + "}";
  }
  out += f.zones.empty() ? "]\n" : "\n" + in2 + "]\n";
  out += in + "}";
  return out;
}

std::string figureReportJson(const FigureReport &report, int indent) {
  const std::string in(static_cast<std::size_t>(indent), ' ');
  const std::string in2 = in + "  ";
  const FigureInputs &inputs = report.inputs;
  auto num = figureNumberJson;
  std::string out = "{\n";
  out += in2 + "\"inputs\": {\"diameter\": " + num(inputs.diameter) +
         ", \"wavelength\": " + num(inputs.wavelength) +
         ", \"targetEpsilon\": " + num(inputs.targetEpsilon) +
         ", \"fNumber\": " + num(inputs.fNumber) +
         ", \"source\": " + jsonText(sourceName(inputs.fixedSource)) +
         ", \"zoneRadius\": " + jsonText(zoneRadiusName(inputs.zoneRadius)) + ", \"zoneEdges\": [";
  const std::vector<double> edges = report.problem ? inputs.zoneEdges : figureZoneEdges(inputs);
  for (std::size_t k = 0; k < edges.size(); ++k) {
    out += (k == 0 ? "" : ", ") + num(edges[k]);
  }
  out += "]},\n";
  out += in2 + "\"problem\": " + (report.problem ? jsonText(*report.problem) : "null") + ",\n";
  auto member = [&](const char *name, const std::optional<SurfaceFigure> &f, bool last) {
    out += in2 + "\"" + name + "\": " + (f ? figureObjectJson(*f, indent + 2) : "null") +
           (last ? "\n" : ",\n");
  };
  member("before", report.before, false);
  member("after", report.after, false);
  member("target", report.target, true);
  out += in + "}";
  return out;
}

void writeFigureCsv(const FigureReport &report, std::ostream &out) {
  out << "n,r_mm,before_nm,after_nm,target_nm\n";
  if (!report.before || !report.target) {
    return;
  }
  const double s = report.inputs.diameter / 200;
  for (int n = 0; n < kFigureSamples; ++n) {
    const auto k = static_cast<std::size_t>(n);
    out << n << ',' << exactOrEmpty(n * s) << ',' << exactOrEmpty(report.before->wavefrontNm[k])
        << ',' << (report.after ? exactOrEmpty(report.after->wavefrontNm[k]) : std::string()) << ','
        << exactOrEmpty(report.target->wavefrontNm[k]) << '\n';
  }
}

} // namespace polishsim
