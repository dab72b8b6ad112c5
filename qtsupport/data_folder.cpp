// SPDX-License-Identifier: GPL-3.0-or-later

#include "qtsupport/data_folder.h"

#include <QStandardPaths>

#include "common/user_folders.h"

namespace polishsim {

std::filesystem::path chooseDataFolder(const std::filesystem::path &programFolder) {
  const bool writable = programFolderHoldsData(programFolder);
  std::filesystem::path user;
  if (const std::optional<std::filesystem::path> base = configFolderWithoutHome()) {
    user = base->empty() ? std::filesystem::path() : *base / "polishsim";
  } else {
    user = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString();
  }
  std::filesystem::path chosen = pickDataFolder(writable, programFolder, user);
  if (!chosen.empty() && chosen == user) {
    std::error_code ec;
    std::filesystem::create_directories(user, ec);
  }
  return chosen;
}

} // namespace polishsim
