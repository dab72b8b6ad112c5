// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>

// Coefficients of the linear pressure law P = A x + B, one row per offset i * 0.005.
namespace polishsim {

inline constexpr int kPressureRows = 101;

struct PressureTable {
  std::array<double, kPressureRows> a{};  // slope A(i)
  std::array<double, kPressureRows> b{};  // intercept B(i)
  std::array<double, kPressureRows> ew{}; // total-force error of row i (calculation only)
  std::array<double, kPressureRows> em{}; // moment error of row i (calculation only)
  std::int16_t lastIndex = 0;             // last valid row
};

// Where the pass takes its pressure rows from (settings key PP_MODEL): the built-in tables, or
// the linear pressure that balances the load, computed for the tool radius and arrangement.
enum class PressureModel : std::uint8_t { BuiltinTables = 0, Balanced = 1 };

} // namespace polishsim
