// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace polishsim {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Number of decimals a digit pattern asks for, and the count of integer digits always shown.
struct PatternShape {
  int integerDigits = 0;
  int decimals = 0;
};

PatternShape shapeOf(std::string_view pattern) {
  PatternShape shape;
  const auto point = pattern.find('.');
  const auto intPart = pattern.substr(0, point);
  for (char c : intPart) {
    if (c == '0') {
      ++shape.integerDigits;
    }
  }
  if (point != std::string_view::npos) {
    for (char c : pattern.substr(point + 1)) {
      if (c == '0') {
        ++shape.decimals;
      }
    }
  }
  return shape;
}

// The magnitude of a finite value written with a fixed number of decimals. A double carries 15
// significant decimal digits: where the pattern asks for more, the value is written with its
// 15 significant digits and padded with zeros (0.1 with 20 decimals is 0.1000...0, not the
// binary expansion); otherwise it is correctly rounded from the exact binary value.
std::string fixedMagnitude(double magnitude, int decimals) {
  if (magnitude != 0.0) {
    std::array<char, 64> sci{};
    std::snprintf(sci.data(), sci.size(), "%.14e", magnitude);
    const std::string text(sci.data());
    const auto e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    const int integerDigits = exponent + 1;
    if (integerDigits + decimals > 15) {
      std::string digits;
      digits.push_back(text[0]);
      digits.append(text, 2, e - 2);
      std::string out;
      if (integerDigits <= 0) {
        out = "0.";
        out.append(static_cast<std::size_t>(-integerDigits), '0');
        out += digits;
      } else if (integerDigits >= 15) {
        out = digits;
        out.append(static_cast<std::size_t>(integerDigits - 15), '0');
        out += '.';
      } else {
        out = digits.substr(0, static_cast<std::size_t>(integerDigits)) + "." +
              digits.substr(static_cast<std::size_t>(integerDigits));
      }
      const auto point = out.find('.');
      const std::size_t have = out.size() - point - 1;
      if (have < static_cast<std::size_t>(decimals)) {
        out.append(static_cast<std::size_t>(decimals) - have, '0');
      } else if (have > static_cast<std::size_t>(decimals)) {
        out.resize(point + 1 + static_cast<std::size_t>(decimals));
      }
      if (out.back() == '.') {
        out.pop_back();
      }
      return out;
    }
  }
  std::array<char, 400> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                    std::chars_format::fixed, decimals);
  if (result.ec != std::errc{}) {
    return "0";
  }
  return std::string(buffer.data(), result.ptr);
}

bool isAllZeroDigits(std::string_view text) {
  for (char c : text) {
    if (c != '0' && c != '.') {
      return false;
    }
  }
  return true;
}

std::string nonFiniteText(double value) {
  if (std::isnan(value)) {
    return "NaN";
  }
  return value < 0 ? "-Inf" : "Inf";
}

} // namespace

std::optional<double> readStrictNumber(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && blank(text.back())) {
    text.remove_suffix(1);
  }
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
  }
  // from_chars alone would also take "inf", "nan" and hexadecimal-looking forms: only digits,
  // one point, a sign and an exponent are numbers here.
  if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) {
    return std::nullopt;
  }
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

double readNumber(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
    ++pos;
  }
  const std::size_t start = pos;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    ++pos;
  }
  const std::size_t mantissaStart = pos;
  std::size_t digits = 0;
  while (pos < text.size() && isDigit(text[pos])) {
    ++pos;
    ++digits;
  }
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && isDigit(text[pos])) {
      ++pos;
      ++digits;
    }
  }
  if (digits == 0) {
    return 0.0;
  }
  std::size_t end = pos;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    std::size_t e = pos + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) {
      ++e;
    }
    if (e < text.size() && isDigit(text[e])) {
      while (e < text.size() && isDigit(text[e])) {
        ++e;
      }
      end = e;
    }
  }
  // from_chars takes no leading '+', so parse from the mantissa and apply the sign ourselves.
  const bool negative = text[start] == '-';
  double value = 0.0;
  const char *first = text.data() + mantissaStart;
  const char *last = text.data() + end;
  const auto result = std::from_chars(first, last, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Distinguish overflow from underflow by the decimal exponent of the text.
    double probe = std::strtod(std::string(first, last).c_str(), nullptr);
    value = std::isinf(probe) ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (result.ec != std::errc{}) {
    return 0.0;
  }
  return negative ? -value : value;
}

bool hasLeadingNumber(std::string_view text) {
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

double roundHalfEven(double value) {
  if (!std::isfinite(value)) {
    return value;
  }
  const double floorValue = std::floor(value);
  const double fraction = value - floorValue;
  if (fraction > 0.5) {
    return floorValue + 1.0;
  }
  if (fraction < 0.5) {
    return floorValue;
  }
  return std::fmod(floorValue, 2.0) == 0.0 ? floorValue : floorValue + 1.0;
}

std::int16_t toInt16(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  const double r = roundHalfEven(value);
  if (r >= 32767.0) {
    return 32767;
  }
  if (r <= -32768.0) {
    return -32768;
  }
  return static_cast<std::int16_t>(r);
}

std::int32_t toInt32(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  const double r = roundHalfEven(value);
  if (r >= 2147483647.0) {
    return 2147483647;
  }
  if (r <= -2147483648.0) {
    return -2147483647 - 1;
  }
  return static_cast<std::int32_t>(r);
}

std::string formatPattern(double value, std::string_view pattern) {
  if (!std::isfinite(value)) {
    return nonFiniteText(value);
  }
  const PatternShape shape = shapeOf(pattern);
  std::string digits = fixedMagnitude(std::fabs(value), shape.decimals);
  const auto point = digits.find('.');
  const std::size_t intLength = point == std::string::npos ? digits.size() : point;
  if (intLength == 1 && digits[0] == '0' && shape.integerDigits == 0) {
    digits.erase(0, 1);
  } else if (static_cast<int>(intLength) < shape.integerDigits) {
    digits.insert(0, static_cast<std::size_t>(shape.integerDigits) - intLength, '0');
  }
  if (value < 0 && !isAllZeroDigits(digits)) {
    digits.insert(0, 1, '-');
  }
  return digits;
}

std::string formatShort(double value, std::string_view pattern) {
  if (!std::isfinite(value)) {
    return nonFiniteText(value);
  }
  const PatternShape shape = shapeOf(pattern);
  std::string digits = fixedMagnitude(std::fabs(value), shape.decimals);
  if (digits.find('.') != std::string::npos) {
    while (!digits.empty() && digits.back() == '0') {
      digits.pop_back();
    }
    if (!digits.empty() && digits.back() == '.') {
      digits.pop_back();
    }
  }
  if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') {
    digits.erase(0, 1);
  }
  if (digits.empty()) {
    digits.push_back('0');
  }
  const bool negative = value < 0 && digits != "0";
  std::string out(1, negative ? '-' : ' ');
  out += digits;
  return out;
}

std::string formatGeneral(double value) {
  if (!std::isfinite(value)) {
    return nonFiniteText(value);
  }
  if (value == 0.0) {
    return "0";
  }
  std::array<char, 64> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%.15G", value);
  std::string text(buffer.data());
  // Exponent form: "1E-05" keeps two exponent digits, as written by the standard form.
  const auto e = text.find('E');
  if (e != std::string::npos) {
    std::string mantissa = text.substr(0, e);
    const std::string exponent = text.substr(e);
    if (mantissa.find('.') != std::string::npos) {
      while (mantissa.back() == '0') {
        mantissa.pop_back();
      }
      if (mantissa.back() == '.') {
        mantissa.pop_back();
      }
    }
    text = mantissa + exponent;
  }
  return text;
}

std::string formatInteger(long long value) { return std::to_string(value); }

} // namespace polishsim
