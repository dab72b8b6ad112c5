// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace polishsim {

// The user's configuration folder when HOME is not set (a service, a timer job, env -i): Qt
// would then take the file-system root for the home folder and put the user's files in
// /.config. nullopt when HOME is set (the toolkit's answer stands); else $XDG_CONFIG_HOME when it
// is absolute, else .config in the home folder of the user's account entry, and an empty path
// when the account has none (or its home is the root).
inline std::optional<std::filesystem::path> configFolderWithoutHome() {
  const char *home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') {
    return std::nullopt;
  }
  const char *xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') {
    return std::filesystem::path(xdg);
  }
  const passwd *account = ::getpwuid(::geteuid());
  if (account == nullptr || account->pw_dir == nullptr || account->pw_dir[0] != '/') {
    return std::filesystem::path();
  }
  const std::filesystem::path dir = std::filesystem::path(account->pw_dir).lexically_normal();
  if (dir == dir.root_path()) {
    return std::filesystem::path();
  }
  return dir / ".config";
}

// Why no file can be made in the folder (tried with a file made and removed at once), or empty
// when one can: the data folder's check at start, so a folder the settings cannot be saved in is
// said before the work of a session is lost at its close.
inline std::string folderWriteProblem(const std::filesystem::path &folder) {
  std::string name = (folder / ".polishsim-check-XXXXXX").string();
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    return std::strerror(errno);
  }
  ::close(fd);
  ::unlink(name.c_str());
  return {};
}

} // namespace polishsim
