// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <span>

// The stored coefficients of the built-in tables, all tables one after another in the order of
// builtinTableRecipes(), rows 0..lastRow each. Written by polishsim-gen-pressure-tables.
namespace polishsim {

std::span<const double> builtinTableSlopes();
std::span<const double> builtinTableIntercepts();

} // namespace polishsim
