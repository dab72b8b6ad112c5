// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string_view>

// How to write a measured mirror's file, for the import's help (Japanese, LF line ends).
namespace polishsim {

std::string_view measuredImportHelp();

} // namespace polishsim
