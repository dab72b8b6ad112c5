// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <string>

#include "common/workspace.h"

namespace polishsim::reliability {

// What is wrong with the shared state; empty when all is well: every grid value and every
// height and removal of the profile finite, passCount within 0..32767, BL_END within -1..350,
// the stroke's points finite.
std::string stateProblem(const Workspace &ws);

// What is wrong with the files written into the data folder; empty when all is well: every
// height of a surface file and every stroke number of the settings file a finite number (the
// box texts of the settings file are the user's own and may read anything).
std::string writtenFilesProblem(const std::filesystem::path &dataFolder);

// Rewrites the settings file of the folder, as another editor would save it: in UTF-16 with a
// byte-order mark, or in UTF-8 with one.
void reencodeSettings(const std::filesystem::path &dataFolder, bool utf16);

} // namespace polishsim::reliability
