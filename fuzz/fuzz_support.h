// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the session-level fuzz targets share: a check that stops the run with the reason, and
// one data folder of their own for the whole run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace polishsim::fuzz {

inline void check(bool condition, const std::string &what) {
  if (!condition) {
    std::fprintf(stderr, "check failed: %s\n", what.c_str());
    std::abort();
  }
}

// A fresh folder under the system's temporary folder, made on first use.
inline const std::filesystem::path &dataFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "polishsim-fuzz-XXXXXX").string();
    check(::mkdtemp(pattern.data()) != nullptr, "temporary folder");
    return std::filesystem::path(pattern);
  }();
  return folder;
}

} // namespace polishsim::fuzz
