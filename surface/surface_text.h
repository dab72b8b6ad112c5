// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cmath>
#include <optional>
#include <string_view>

#include "common/numbers.h"

// Checks on numbers typed into boxes or read from surface files.
namespace polishsim {

// True when the text starts (after blanks) with a number that readNumber can read: an optional
// sign, then a digit, or a point followed by a digit.
inline bool hasLeadingNumber(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
    ++pos;
  }
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    ++pos;
  }
  auto digit = [&](std::size_t p) { return p < text.size() && text[p] >= '0' && text[p] <= '9'; };
  return digit(pos) || (pos < text.size() && text[pos] == '.' && digit(pos + 1));
}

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
