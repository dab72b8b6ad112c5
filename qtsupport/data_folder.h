#pragma once

#include <filesystem>
#include <unistd.h>

namespace polishsim {

// The rule for the data folder: the program's own folder when it is writable (a portable
// install: copies share olku.ini there), otherwise the per-user configuration folder.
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

// The folder of the settings file, the surface files and the exports, by the rule above; the
// per-user folder is created when it is chosen.
std::filesystem::path chooseDataFolder(const std::filesystem::path &programFolder);

} // namespace polishsim
