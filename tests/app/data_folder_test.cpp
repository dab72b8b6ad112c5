// SPDX-License-Identifier: GPL-3.0-or-later

#include "qtsupport/data_folder.h"

#include "common/user_folders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_folder.h"

namespace polishsim {
namespace {

TEST(DataFolder, ProgramFolderWhenWritableElseUserFolder) {
  const std::filesystem::path program = "/opt/polishsim/bin";
  const std::filesystem::path user = "/home/u/.config/polishsim";
  EXPECT_EQ(pickDataFolder(true, program, user), program);
  EXPECT_EQ(pickDataFolder(false, program, user), user);
  // No known program folder: the user's folder.
  EXPECT_EQ(pickDataFolder(true, "", user), user);
}

TEST(DataFolder, WritableFolderIsDetected) {
  const test_support::TempFolder folder{"polishsim-df"};
  ASSERT_FALSE(folder.path().empty());
  const std::filesystem::path dir = folder.path();
  EXPECT_TRUE(isFolderWritable(dir));
  EXPECT_FALSE(isFolderWritable(dir / "missing"));
  EXPECT_FALSE(isFolderWritable(""));
  // A file is no folder.
  {
    std::FILE *f = std::fopen((dir / "plain").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  EXPECT_FALSE(isFolderWritable(dir / "plain"));
  EXPECT_EQ(pickDataFolder(isFolderWritable(dir / "missing"), dir / "missing", dir), dir);
}

TEST(DataFolder, InstalledProgramFolderKeepsNoDataEvenWhenWritable) {
  // prefix/bin beside prefix/share/polishsim/installed, as cmake --install and the package lay
  // them out; a writable prefix (root, or one in the home folder) must not turn bin/ into the
  // data folder.
  const test_support::TempFolder folder{"polishsim-df"};
  ASSERT_FALSE(folder.path().empty());
  const std::filesystem::path bin = folder.path() / "prefix" / "bin";
  std::filesystem::create_directories(bin);
  ASSERT_TRUE(isFolderWritable(bin));
  EXPECT_FALSE(isInstalledProgramFolder(bin));
  EXPECT_TRUE(programFolderHoldsData(bin));

  const std::filesystem::path marker = bin / kInstalledFilesFromPrograms / kInstalledMarkerName;
  std::filesystem::create_directories(marker.parent_path());
  // A folder of that name is no marker.
  std::filesystem::create_directories(marker);
  EXPECT_FALSE(isInstalledProgramFolder(bin));
  std::filesystem::remove(marker);
  {
    std::FILE *f = std::fopen(marker.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  EXPECT_TRUE(isInstalledProgramFolder(bin));
  EXPECT_FALSE(programFolderHoldsData(bin));
  EXPECT_FALSE(isInstalledProgramFolder(""));
}

// With HOME unset (a service, env -i) the per-user folder is the account's, never the
// file-system root's /.config that the toolkit would take; with HOME set the toolkit answers.
TEST(DataFolder, WithoutHomeTheAccountsFolderIsTakenNeverTheRoot) {
  const char *savedHome = std::getenv("HOME");
  const std::string home = savedHome != nullptr ? savedHome : "";
  const char *savedXdg = std::getenv("XDG_CONFIG_HOME");
  const std::string xdg = savedXdg != nullptr ? savedXdg : "";

  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(configFolderWithoutHome(), std::nullopt);
  for (const char *unset : {static_cast<const char *>(""), static_cast<const char *>(nullptr)}) {
    if (unset == nullptr) {
      ::unsetenv("HOME");
    } else {
      ::setenv("HOME", unset, 1);
    }
    ::setenv("XDG_CONFIG_HOME", "/srv/config", 1);
    EXPECT_EQ(configFolderWithoutHome(), std::filesystem::path("/srv/config"));
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1); // not absolute: not taken
    const std::optional<std::filesystem::path> account = configFolderWithoutHome();
    ASSERT_TRUE(account.has_value());
    EXPECT_NE(*account, std::filesystem::path("/.config"));
    EXPECT_TRUE(account->empty() || account->is_absolute()) << *account;
    const passwd *entry = ::getpwuid(::geteuid());
    if (entry != nullptr && std::string(entry->pw_dir) == "/root") {
      EXPECT_EQ(*account, std::filesystem::path("/root/.config"));
    }
  }
  if (savedHome != nullptr) {
    ::setenv("HOME", home.c_str(), 1);
  }
  if (savedXdg != nullptr) {
    ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

// The data folder's check at start: a file can be made there, or the system's reason why not
// (as an ordinary user in a folder without write permission).
TEST(DataFolder, AFolderThatCannotBeWrittenIsToldAtStart) {
  const test_support::TempFolder folder{"polishsim-df"};
  ASSERT_FALSE(folder.path().empty());
  EXPECT_EQ(folderWriteProblem(folder.path()), "");
  EXPECT_TRUE(std::filesystem::is_empty(folder.path())); // the trial file is gone
  EXPECT_EQ(folderWriteProblem(folder.path() / "missing"), "No such file or directory");
  const std::filesystem::path locked = folder.path() / "locked";
  std::filesystem::create_directory(locked);
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      ::_exit(3);
    }
    ::_exit(folderWriteProblem(locked) == "Permission denied" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
} // namespace polishsim
