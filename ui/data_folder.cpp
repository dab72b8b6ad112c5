/*
 * Asks the system for write permission on the program's folder, and on refusal or an empty path
 * creates and returns the per-user folder instead.
 */
#include "ui/data_folder.h"

#include <QStandardPaths>
#include <unistd.h>

namespace polishsim {

std::filesystem::path chooseDataFolder(const std::filesystem::path& programFolder) {
  if (!programFolder.empty() && ::access(programFolder.c_str(), W_OK) == 0) {
    return programFolder;
  }
  std::filesystem::path user =
      QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString();
  std::error_code ec;
  std::filesystem::create_directories(user, ec);
  return user;
}

} // namespace polishsim
