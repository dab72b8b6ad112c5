// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <unistd.h>

#include "polishsim_version.h"

namespace polishsim {

// The rule for the data folder: the program's own folder when it is writable (a portable
// copy: copies share olku.ini there) and not installed, otherwise the per-user configuration
// folder.
inline std::filesystem::path pickDataFolder(bool programFolderWritable,
                                            const std::filesystem::path &programFolder,
                                            const std::filesystem::path &userConfigFolder) {
  if (programFolderWritable && !programFolder.empty()) {
    return programFolder;
  }
  return userConfigFolder;
}

// True when files can be created in the folder.
inline bool isFolderWritable(const std::filesystem::path &folder) {
  std::error_code ec;
  return !folder.empty() && std::filesystem::is_directory(folder, ec) &&
         ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// True when the folder holds the programs of an installation (cmake --install, the package): the
// marker of the installed files lies beside it (../share/polishsim/installed).
inline bool isInstalledProgramFolder(const std::filesystem::path &programFolder) {
  std::error_code ec;
  return !programFolder.empty() &&
         std::filesystem::is_regular_file(
             programFolder / kInstalledFilesFromPrograms / kInstalledMarkerName, ec);
}

// True when the program's own folder is the data folder: writable, and not an installation's
// folder of programs (those keep no data, even where root or a prefix in the home folder could
// write there).
inline bool programFolderHoldsData(const std::filesystem::path &programFolder) {
  return isFolderWritable(programFolder) && !isInstalledProgramFolder(programFolder);
}

// The folder of the settings file, the surface files and the exports, by the rule above; the
// per-user folder is created when it is chosen. Empty when the rule leads to the per-user folder
// and there is none (HOME unset and no home in the user's account entry).
std::filesystem::path chooseDataFolder(const std::filesystem::path &programFolder);

} // namespace polishsim
