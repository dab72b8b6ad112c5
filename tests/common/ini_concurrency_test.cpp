// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/ini_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_folder.h"

// Several copies of the program save the same file at the same time while another one loads it.
namespace polishsim {
namespace {

namespace fs = std::filesystem;

std::string keyName(const char *prefix, int k) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%s%04d", prefix, k);
  return buffer;
}

class IniConcurrency : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(dir.empty());
    file = dir / "olku.ini";
  }

  // Runs body(iteration) in a child process for a number of iterations; the child's exit code
  // is 0 when every save succeeded.
  template <typename Body> pid_t spawn(int iterations, Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      bool ok = true;
      for (int it = 1; it <= iterations && ok; ++it) {
        ok = body(it);
      }
      ::_exit(ok ? 0 : 1);
    }
    return pid;
  }

  static bool running(pid_t pid, int &status) { return ::waitpid(pid, &status, WNOHANG) == 0; }

  test_support::TempFolder folder{"polishsim-ini-race"};
  fs::path dir = folder.path();
  fs::path file;
};

// Two writers save all 1,450 keys of a full stroke in a loop; every snapshot a reader takes
// holds every key, all of one writer's one save, and the foreign section is never lost.
TEST_F(IniConcurrency, ReadersNeverSeeATornFile) {
  constexpr int kKeys = 1450;
  constexpr int kIterations = 120;
  std::vector<IniEntry> foreign{{"H001", "keep"}};
  ASSERT_TRUE(updateIniFile(file, "MEN", foreign).ok());

  auto writer = [this](char who) {
    return [this, who](int it) {
      std::vector<IniEntry> entries;
      entries.reserve(kKeys);
      const std::string value = std::string(1, who) + std::to_string(it);
      for (int k = 0; k < kKeys; ++k) {
        entries.emplace_back(keyName("K", k), value);
      }
      return updateIniFile(file, "OLKU", entries).ok();
    };
  };
  const pid_t a = spawn(kIterations, writer('A'));
  const pid_t b = spawn(kIterations, writer('B'));
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);

  int statusA = 0;
  int statusB = 0;
  bool aRunning = true;
  bool bRunning = true;
  int snapshots = 0;
  std::string failure;
  while ((aRunning || bRunning) && failure.empty()) {
    const IniDocument doc = IniDocument::read(file);
    ++snapshots;
    if (doc.value("MEN", "H001") != "keep") {
      failure = "the foreign section was lost";
      break;
    }
    const auto first = doc.value("OLKU", keyName("K", 0));
    if (first) {
      if (first->size() < 2 || ((*first)[0] != 'A' && (*first)[0] != 'B')) {
        failure = "unexpected value " + *first;
      }
      for (int k = 1; k < kKeys && failure.empty(); ++k) {
        if (doc.value("OLKU", keyName("K", k)) != first) {
          failure = "key " + keyName("K", k) + " is not of the same save as K0000";
        }
      }
    }
    if (aRunning) {
      aRunning = running(a, statusA);
    }
    if (bRunning) {
      bRunning = running(b, statusB);
    }
  }
  if (aRunning) {
    ::waitpid(a, &statusA, 0);
  }
  if (bRunning) {
    ::waitpid(b, &statusB, 0);
  }
  EXPECT_EQ(failure, "");
  ASSERT_TRUE(WIFEXITED(statusA));
  ASSERT_TRUE(WIFEXITED(statusB));
  EXPECT_EQ(WEXITSTATUS(statusA), 0);
  EXPECT_EQ(WEXITSTATUS(statusB), 0);
  EXPECT_GT(snapshots, 1);
  // No temporary file is left beside the settings file.
  int files = 0;
  for ([[maybe_unused]] const auto &e : fs::directory_iterator(dir)) {
    ++files;
  }
  EXPECT_EQ(files, 1);
  const IniDocument last = IniDocument::read(file);
  EXPECT_EQ(last.value("OLKU", keyName("K", kKeys - 1)), last.value("OLKU", keyName("K", 0)));
  EXPECT_TRUE(last.value("OLKU", keyName("K", 0)) == "A" + std::to_string(kIterations) ||
              last.value("OLKU", keyName("K", 0)) == "B" + std::to_string(kIterations));
}

// Each writer owns its keys: no save may lose the keys the other copy wrote in the meantime.
TEST_F(IniConcurrency, NoSaveLosesAnotherCopysKeys) {
  constexpr int kKeys = 50;
  constexpr int kIterations = 150;
  auto writer = [this](const char *prefix) {
    return [this, prefix](int it) {
      std::vector<IniEntry> entries;
      for (int k = 0; k < kKeys; ++k) {
        entries.emplace_back(keyName(prefix, k), std::to_string(it));
      }
      return updateIniFile(file, "OLKU", entries).ok();
    };
  };
  const pid_t a = spawn(kIterations, writer("A"));
  const pid_t b = spawn(kIterations, writer("B"));
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  int statusA = 0;
  int statusB = 0;
  ::waitpid(a, &statusA, 0);
  ::waitpid(b, &statusB, 0);
  ASSERT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0);
  ASSERT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0);

  const IniDocument doc = IniDocument::read(file);
  for (int k = 0; k < kKeys; ++k) {
    EXPECT_EQ(doc.value("OLKU", keyName("A", k)), std::to_string(kIterations));
    EXPECT_EQ(doc.value("OLKU", keyName("B", k)), std::to_string(kIterations));
  }
  EXPECT_EQ(doc.lines().size(), 1u + 2u * kKeys);
}

} // namespace
} // namespace polishsim
