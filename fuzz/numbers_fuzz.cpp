// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target of number reading and writing. The first byte picks a digit pattern; the rest is
// read as a box's text, and (when long enough) its first eight bytes as a double. No function
// may crash, and the short form and the pattern form read back as the value rounded to the
// pattern's decimals.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/numbers.h"

namespace {

using namespace polishsim;

void check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

struct Pattern {
  std::string_view text;
  int decimals;
};

constexpr std::array<Pattern, 8> kPatterns{{{"0", 0},
                                            {"00", 0},
                                            {"000", 0},
                                            {"000.0", 1},
                                            {"0.000", 3},
                                            {"000.0000", 4},
                                            {"000.000000", 6},
                                            {"0.000000000", 9}}};

void checkShortForm(std::string_view s) {
  check(!s.empty());
  check(s.front() == ' ' || s.front() == '-');
  const std::string_view digits = s.substr(1);
  check(!digits.empty());
  if (digits.find('.') != std::string_view::npos) {
    check(digits.back() != '0' && digits.back() != '.');
    check(!digits.starts_with("0."));
  }
}

void roundTrip(double value, const Pattern &pattern) {
  const std::string shortForm = formatShort(value, pattern.text);
  const std::string patternForm = formatPattern(value, pattern.text);
  if (!std::isfinite(value)) {
    return;
  }
  checkShortForm(shortForm);
  // Next to the largest double the 15-digit rounding reads back as infinity.
  if (std::fabs(value) > 1e300) {
    return;
  }
  const double fromShort = readNumber(shortForm);
  const double fromPattern = readNumber(patternForm);
  check(fromShort == fromPattern);
  // Within half a unit of the last decimal; digits beyond the 15th significant one are written
  // as zeros, which adds a relative error below 1e-14.
  const double half = 0.5 * std::pow(10.0, -pattern.decimals);
  check(std::fabs(fromShort - value) <= half * (1 + 1e-9) + std::fabs(value) * 1e-14);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const Pattern &pattern = kPatterns[data[0] % kPatterns.size()];
  const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);

  const double read = readNumber(text);
  (void)readInt16(text);
  (void)toInt32(read);
  const std::string general = formatGeneral(read);
  if (std::isfinite(read) && std::fabs(read) > 1e-300) {
    const double back = readNumber(general);
    check(std::fabs(back - read) <= std::fabs(read) * 1e-14);
  }
  roundTrip(read, pattern);

  if (text.size() >= sizeof(double)) {
    double raw = 0;
    std::memcpy(&raw, text.data(), sizeof raw);
    (void)formatGeneral(raw);
    (void)toInt16(raw);
    roundTrip(raw, pattern);
  }
  return 0;
}
