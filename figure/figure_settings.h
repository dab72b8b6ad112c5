// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figure/figure_analysis.h"

// The inputs of the figure analysis as texts, as the settings file and the figure window hold
// them, and their reading into FigureInputs.
namespace polishsim {

struct FigureSettingKey {
  std::string_view key;
  std::string_view defaultText;
};

// Mirror diameter (mm), wavelength (nm), target ε, zone edges (mm, comma-separated; empty for
// five zones of equal area), zone radius rule (mean, rms, carlin), source (moving, fixed).
inline constexpr FigureSettingKey kFigDiameter{"FIG_D", "200"};
inline constexpr FigureSettingKey kFigWavelength{"FIG_WL", "550"};
inline constexpr FigureSettingKey kFigTargetEpsilon{"FIG_TEPS", "0"};
inline constexpr FigureSettingKey kFigZones{"FIG_ZONES", ""};
inline constexpr FigureSettingKey kFigZoneRadius{"FIG_ZRAD", "mean"};
inline constexpr FigureSettingKey kFigSource{"FIG_SRC", "moving"};
inline constexpr FigureSettingKey kFigureSettingKeys[] = {
    kFigDiameter, kFigWavelength, kFigTargetEpsilon, kFigZones, kFigZoneRadius, kFigSource};

// The value texts of the keys above: the text of a key (its default when unset).
using FigureSettingLookup = std::function<std::string(const FigureSettingKey &)>;

struct FigureInputsResult {
  // What could be read; numbers that could not be read are NaN.
  FigureInputs inputs;
  // The message when the inputs cannot be analysed (Japanese); nullopt when they can.
  std::optional<std::string> problem;
};

// Reads the inputs from the key texts and the target's F-number (as the F-number box reads;
// nullopt when it does not); every number must be a whole decimal number (blanks around it
// allowed), the zone edges numbers separated by commas, and the result passes
// checkFigureInputs.
FigureInputsResult readFigureInputs(const FigureSettingLookup &text, std::optional<double> fNumber);

// A decimal number filling the whole text (blanks around it and a leading + allowed), finite;
// nullopt otherwise.
std::optional<double> parseFigureNumber(std::string_view text);

// Zone edges as the settings file holds them: "0,44.72,63.25" (shortest exact digits).
std::string formatZoneEdges(const std::vector<double> &edges);

// "mean", "rms", "carlin"; "moving", "fixed".
std::string_view zoneRadiusName(ZoneRadiusRule rule);
std::string_view sourceName(bool fixedSource);

} // namespace polishsim
