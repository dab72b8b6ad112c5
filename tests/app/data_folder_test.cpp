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

} // namespace
} // namespace polishsim
