// SPDX-License-Identifier: GPL-3.0-or-later

#include "qtsupport/data_folder.h"

#include <QStandardPaths>

namespace polishsim {

std::filesystem::path chooseDataFolder(const std::filesystem::path &programFolder) {
  const bool writable = programFolderHoldsData(programFolder);
  const std::filesystem::path user =
      QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString();
  std::filesystem::path chosen = pickDataFolder(writable, programFolder, user);
  if (chosen == user) {
    std::error_code ec;
    std::filesystem::create_directories(user, ec);
  }
  return chosen;
}

} // namespace polishsim
