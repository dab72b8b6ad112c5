// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string_view>

namespace polishsim {

// The two built-in help texts, every line followed by CR LF.
std::string_view helpText1();
std::string_view helpText2();
// The help of the figure, import and plan windows, shown after help text 2.
std::string_view helpTextWindows();

} // namespace polishsim
