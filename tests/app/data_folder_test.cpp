// SPDX-License-Identifier: GPL-3.0-or-later

#include "qtsupport/data_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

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

} // namespace
} // namespace polishsim
