// SPDX-License-Identifier: GPL-3.0-or-later

// The safe write and the bounded read on their own: what a link, a read-only file, a folder or a
// pipe at the target does, what a full disk and a killed write leave, and that several writers
// at once each leave a complete file.
#include "common/safe_write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace polishsim {
namespace {

namespace fs = std::filesystem;
using test_support::readBytes;
using test_support::writeBytes;

// The user id the tests hand links and files to when they stand for another user's.
constexpr uid_t kOtherUser = 65534;

class SafeWrite : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_FALSE(dir.empty()); }
  std::set<std::string> names() const {
    std::set<std::string> out;
    for (const auto &e : fs::directory_iterator(dir)) {
      out.insert(e.path().filename().string());
    }
    return out;
  }
  test_support::TempFolder folder{"polishsim-safe"};
  fs::path dir = folder.path();
};

// What is at the target before the write, and what the write must do with it.
struct LinkCase {
  const char *name;
  LinkRule rule;
  bool linkOfOtherUser; // the link (and the file it leads to) belong to someone else
  bool writtenThrough;  // the link's file gets the new bytes and the link stays
  bool refused;         // nothing changes and the reason is given
};

class SafeWriteLink : public SafeWrite, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SafeWriteLink, NeverWritesThroughALinkItMayNotFollow) {
  const LinkCase &c = GetParam();
  const fs::path elsewhere = dir / "elsewhere";
  fs::create_directory(elsewhere);
  const fs::path victim = elsewhere / "victim.txt";
  writeBytes(victim, "precious");
  const fs::path target = dir / "result.txt";
  fs::create_symlink(victim, target);
  if (c.linkOfOtherUser) {
    ASSERT_EQ(::lchown(target.c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(::chown(victim.c_str(), kOtherUser, kOtherUser), 0);
  }
  const FileResult r = writeFileSafely(target, "new bytes", c.rule);
  EXPECT_EQ(r.ok(), !c.refused) << r.error;
  if (c.refused) {
    EXPECT_NE(r.error.find("result.txt"), std::string::npos) << r.error;
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(readBytes(victim), "precious");
  } else if (c.writtenThrough) {
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(readBytes(victim), "new bytes");
  } else {
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(readBytes(target), "new bytes");
    EXPECT_EQ(readBytes(victim), "precious");
  }
  // No temporary file is left in either folder.
  EXPECT_EQ(names(), (std::set<std::string>{"elsewhere", "result.txt"}));
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Links, SafeWriteLink,
    ::testing::Values(
        LinkCase{"ResultOverOwnLink", LinkRule::Replace, false, false, false},
        LinkCase{"ResultOverPlantedLink", LinkRule::Replace, true, false, false},
        LinkCase{"DocumentThroughOwnLink", LinkRule::WriteThrough, false, true, false},
        LinkCase{"DocumentOverPlantedLink", LinkRule::WriteThrough, true, false, true}),
    [](const auto &info) { return std::string(info.param.name); });

// Targets that are not the user's to replace, or not files at all.
TEST_F(SafeWrite, RefusesReadOnlyFilesFoldersAndPipesWithTheReason) {
  writeBytes(dir / "readonly.ini", "old");
  ASSERT_EQ(::chmod((dir / "readonly.ini").c_str(), 0444), 0);
  fs::create_directory(dir / "folder.ini");
  ASSERT_EQ(::mkfifo((dir / "pipe.ini").c_str(), 0644), 0);
  // A link of the user's own to a read-only file is refused too, not replaced.
  fs::create_symlink(dir / "readonly.ini", dir / "link.ini");
  struct Case {
    const char *name;
    LinkRule rule;
    const char *reason;
  };
  const Case cases[] = {{"readonly.ini", LinkRule::Replace, "read-only"},
                        {"readonly.ini", LinkRule::WriteThrough, "read-only"},
                        {"link.ini", LinkRule::WriteThrough, "read-only"},
                        {"folder.ini", LinkRule::Replace, "is a folder"},
                        {"pipe.ini", LinkRule::Replace, "is a named pipe"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const FileResult r = writeFileSafely(dir / c.name, "new", c.rule);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
  }
  EXPECT_EQ(readBytes(dir / "readonly.ini"), "old");
  EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
  EXPECT_TRUE(fs::is_fifo(dir / "pipe.ini"));
  EXPECT_EQ(names(), (std::set<std::string>{"folder.ini", "link.ini", "pipe.ini", "readonly.ini"}));
}

// A target name of the longest length the file system takes still has a temporary name.
TEST_F(SafeWrite, TheLongestLegalNameCanBeWritten) {
  const std::string name(NAME_MAX, 'n');
  const FileResult r = writeFileSafely(dir / name, "x");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(readBytes(dir / name), "x");
  EXPECT_EQ(names(), std::set<std::string>{name});
}

// A full disk (a file-size limit in a child) keeps the old file and reports the system's reason;
// a killed write's temporary file is cleared by the next write.
TEST_F(SafeWrite, AFullDiskKeepsTheOldFileAndTellsTheSystemsReason) {
  const fs::path target = dir / "data.csv";
  const std::string old(3000, 'o');
  writeBytes(target, old);
  int pipeFd[2];
  ASSERT_EQ(::pipe(pipeFd), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const FileResult r = writeFileSafely(target, std::string(5000, 'n'));
    (void)!::write(pipeFd[1], r.error.data(), r.error.size());
    ::_exit(r.ok() ? 1 : 0);
  }
  ::close(pipeFd[1]);
  std::string error;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeFd[0], buffer, sizeof buffer)) > 0;) {
    error.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFd[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write reported success";
  EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  EXPECT_EQ(readBytes(target), old);
  EXPECT_EQ(names(), std::set<std::string>{"data.csv"});

  writeBytes(dir / ".polishsim-Ab12Cd", "remainder of a killed write");
  writeBytes(dir / ".polishsim-notmine.txt", "a user's file");
  ASSERT_TRUE(writeFileSafely(target, "new").ok());
  EXPECT_EQ(names(), (std::set<std::string>{".polishsim-notmine.txt", "data.csv"}));
}

// Four writers of one file at once, each many times: the file is always one writer's complete
// version, and every write reports success.
TEST_F(SafeWrite, FourWritersAtOnceEachLeaveACompleteVersion) {
  const fs::path target = dir / "shared.txt";
  std::vector<std::string> versions;
  for (char c : {'a', 'b', 'c', 'd'}) {
    versions.emplace_back(200000 + (c - 'a') * 1000, c);
  }
  std::vector<pid_t> children;
  for (const std::string &v : versions) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int failures = 0;
      for (int i = 0; i < 40; ++i) {
        failures += writeFileSafely(target, v).ok() ? 0 : 1;
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  int checks = 0;
  bool torn = false;
  int failed = 0;
  std::size_t running = children.size();
  while (running > 0) {
    if (fs::exists(target)) {
      const std::string now = readBytes(target);
      torn = torn || std::find(versions.begin(), versions.end(), now) == versions.end();
      ++checks;
    }
    for (pid_t &child : children) {
      int status = 0;
      if (child > 0 && ::waitpid(child, &status, WNOHANG) == child) {
        failed += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
        child = 0;
        --running;
      }
    }
  }
  EXPECT_EQ(failed, 0) << "a write failed";
  EXPECT_FALSE(torn);
  EXPECT_GT(checks, 0);
  const std::string last = readBytes(target);
  EXPECT_NE(std::find(versions.begin(), versions.end(), last), versions.end());
  EXPECT_EQ(names(), std::set<std::string>{"shared.txt"});
}

// The bounded read: what it says for each thing that is not a readable file, without blocking.
TEST_F(SafeWrite, BoundedReadNamesTheCause) {
  writeBytes(dir / "small.ini", "abc");
  writeBytes(dir / "large.ini", std::string(101, 'x'));
  fs::create_directory(dir / "folder.ini");
  ASSERT_EQ(::mkfifo((dir / "pipe.ini").c_str(), 0644), 0);
  struct Case {
    const char *name;
    FileContent::Status status;
    const char *cause;
  };
  const Case cases[] = {{"small.ini", FileContent::Status::Ok, ""},
                        {"none.ini", FileContent::Status::Missing, ""},
                        {"large.ini", FileContent::Status::Failed, "too large"},
                        {"folder.ini", FileContent::Status::Failed, "is a folder"},
                        {"pipe.ini", FileContent::Status::Failed, "is a named pipe"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const FileContent got = readFileBounded(dir / c.name, 100);
    EXPECT_EQ(got.status, c.status);
    EXPECT_NE(got.error.find(c.cause), std::string::npos) << got.error;
    if (c.status == FileContent::Status::Failed) {
      EXPECT_NE(got.error.find(c.name), std::string::npos) << got.error;
    }
  }
  EXPECT_EQ(readFileBounded(dir / "small.ini", 100).bytes, "abc");

  // Permission denied, as an ordinary user (root reads everything).
  ASSERT_EQ(::chmod((dir / "small.ini").c_str(), 0600), 0);
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)) {
      ::_exit(3);
    }
    const FileContent got = readFileBounded(dir / "small.ini", 100);
    const bool told = got.status == FileContent::Status::Failed &&
                      got.error.find("Permission denied") != std::string::npos;
    ::_exit(told ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
}

// A read that fails after the open (a failing disk gives EIO) is the system's reason, never an
// exception: /proc/self/mem is a regular file whose first page cannot be read.
TEST_F(SafeWrite, BoundedReadReportsAFailingReadWithItsCause) {
  const FileContent got = readFileBounded("/proc/self/mem", 1024);
  EXPECT_EQ(got.status, FileContent::Status::Failed);
  EXPECT_NE(got.error.find("cannot be read: Input/output error"), std::string::npos) << got.error;
  EXPECT_TRUE(got.bytes.empty());
}

// A result that grows by whole records: each append lands once at the end; one that does not go
// in whole (here the file-size limit, as a full disk) is taken out again and reported.
TEST_F(SafeWrite, AppendedRecordsGoInWholeOrNotAtAll) {
  const fs::path target = dir / "rows.csv";
  writeBytes(target, "old results\n");
  AppendFile file;
  ASSERT_TRUE(file.create(target, "head\n").ok());
  ASSERT_TRUE(file.append("1,a\n").ok());
  ASSERT_TRUE(file.append("2,b\n").ok());
  EXPECT_EQ(readBytes(target), "head\n1,a\n2,b\n"); // visible before the end
  EXPECT_EQ(file.size(), 13u);
  ASSERT_TRUE(file.finish().ok());
  EXPECT_EQ(names(), std::set<std::string>{"rows.csv"});

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    AppendFile limited;
    if (!limited.create(target, "head\n").ok() || !limited.append("1,a\n").ok()) {
      ::_exit(2);
    }
    const rlimit limit{12, 12};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const FileResult r = limited.append(std::string(20, 'x') + "\n");
    const bool told = !r.ok() && r.error.find("File too large") != std::string::npos;
    ::_exit(told ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readBytes(target), "head\n1,a\n"); // the record that did not fit is not half there
  EXPECT_EQ(names(), std::set<std::string>{"rows.csv"});
}

} // namespace
} // namespace polishsim
