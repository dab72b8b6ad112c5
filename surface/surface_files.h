// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/workspace.h"
#include "surface/surface_state.h"

// Surface files "MENDT" + suffix + ".ini" in the data folder, section "MEN", keys MEN000 to
// MEN101 with the heights in mm: the surface after polishing is saved and loaded as the base for
// re-polishing.
namespace polishsim {

inline constexpr std::string_view kSurfaceSection = "MEN";

// Why a file-name suffix cannot be used (a path separator, "..", a control character or a
// character Windows does not allow in file names); nullopt when it can.
std::optional<std::string> surfaceSuffixProblem(std::string_view suffix);

// The file of a suffix in a folder: folder / ("MENDT" + suffix + ".ini"); the suffix is used
// character for character (UTF-8).
std::filesystem::path surfaceFilePath(const std::filesystem::path &folder, std::string_view suffix);

// "MEN" + the index in three digits.
std::string surfaceKey(int k);

// Command33 "面セーブ": surfaceHeight[101..0] to the file named by Text20. False (after a
// message) when the suffix is refused or the file could not be written.
bool saveSurface(Workspace &ws);

// Command34 "面ロード": the file named by Text24 into baseSurface -101..101, then the curvature
// change. A missing file, key or unreadable value leaves a base of zeros (not usable) and says so.
bool loadSurface(Workspace &ws, SurfaceState &state);

} // namespace polishsim
