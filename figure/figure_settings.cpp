// SPDX-License-Identifier: GPL-3.0-or-later

#include "figure/figure_settings.h"

#include "common/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace polishsim {
namespace {

std::string_view trim(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && blank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t k = 0; k < a.size(); ++k) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[k]) != lower(b[k])) {
      return false;
    }
  }
  return true;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

std::optional<double> parseFigureNumber(std::string_view text) { return readStrictNumber(text); }

FigureInputsResult readFigureInputs(const FigureSettingLookup &text,
                                    std::optional<double> fNumber) {
  FigureInputsResult out;
  FigureInputs &in = out.inputs;
  auto number = [&](const FigureSettingKey &key, const char *problem, double &into) {
    const std::optional<double> v = parseFigureNumber(text(key));
    into = v.value_or(kNaN);
    if (!v && !out.problem) {
      out.problem = problem;
    }
  };
  number(kFigDiameter, "  鏡の直径が正しくありません。0 より大きい数値（mm）を入れてください。",
         in.diameter);
  number(kFigWavelength, "  波長が正しくありません。0 より大きい数値（nm）を入れてください。",
         in.wavelength);
  number(kFigTargetEpsilon, "  目標のεが正しくありません。数値を入れてください。",
         in.targetEpsilon);
  in.fNumber = fNumber.value_or(kNaN);
  if (!fNumber && !out.problem) {
    out.problem = "  F値が正しくありません。0 より大きい数値を入れてください。";
  }

  const std::string zones = text(kFigZones);
  if (!trim(zones).empty()) {
    std::string_view rest = zones;
    while (true) {
      const std::size_t comma = rest.find(',');
      const std::optional<double> edge = parseFigureNumber(rest.substr(0, comma));
      in.zoneEdges.push_back(edge.value_or(kNaN));
      if (!edge && !out.problem) {
        out.problem =
            "  ゾーンの境界が正しくありません。数値（mm）をコンマで区切って入れてください。";
      }
      if (comma == std::string_view::npos) {
        break;
      }
      rest.remove_prefix(comma + 1);
    }
  }

  const std::string rule(trim(text(kFigZoneRadius)));
  if (equalsIgnoreCase(rule, "mean")) {
    in.zoneRadius = ZoneRadiusRule::Mean;
  } else if (equalsIgnoreCase(rule, "rms")) {
    in.zoneRadius = ZoneRadiusRule::Rms;
  } else if (equalsIgnoreCase(rule, "carlin")) {
    in.zoneRadius = ZoneRadiusRule::Carlin;
  } else if (!out.problem) {
    out.problem = "  ゾーン半径の取り方は mean、rms、carlin のどれかです。";
  }
  const std::string source(trim(text(kFigSource)));
  if (equalsIgnoreCase(source, "moving") || equalsIgnoreCase(source, "fixed")) {
    in.fixedSource = equalsIgnoreCase(source, "fixed");
  } else if (!out.problem) {
    out.problem = "  光源は moving（移動光源）か fixed（固定光源）です。";
  }
  if (!out.problem) {
    out.problem = checkFigureInputs(in);
  }
  return out;
}

std::string formatZoneEdges(const std::vector<double> &edges) {
  std::string out;
  for (std::size_t k = 0; k < edges.size(); ++k) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, edges[k]);
    if (k > 0) {
      out += ',';
    }
    out.append(buffer, r.ptr);
  }
  return out;
}

std::string_view zoneRadiusName(ZoneRadiusRule rule) {
  switch (rule) {
  case ZoneRadiusRule::Mean:
    return "mean";
  case ZoneRadiusRule::Rms:
    return "rms";
  case ZoneRadiusRule::Carlin:
    return "carlin";
  }
  return "mean";
}

std::string_view sourceName(bool fixedSource) { return fixedSource ? "fixed" : "moving"; }

} // namespace polishsim
