// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cmath>
#include <optional>
#include <string_view>

#include "common/numbers.h"

// Checks on numbers typed into boxes or read from surface files.
namespace polishsim {

// The value of a text when it starts with a number and that number is finite.
inline std::optional<double> readFiniteNumber(std::string_view text) {
  if (!hasLeadingNumber(text)) {
    return std::nullopt;
  }
  const double v = readNumber(text);
  if (!std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

} // namespace polishsim
