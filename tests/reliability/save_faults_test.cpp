// SPDX-License-Identifier: GPL-3.0-or-later

// Saves under faults: a process killed at random moments while it saves the settings or a
// surface leaves the old or the new complete file, never a torn one; a read-only data folder and
// a full disk (a file-size limit) give the message and keep what was there (the pressure export
// too, for the read-only folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/session.h"
#include "app/settings_file.h"
#include "common/ini_file.h"
#include "common/ui_services.h"
#include "pressure/pressure_export.h"
#include "surface/surface_files.h"
#include "tests/support/temp_folder.h"

namespace polishsim::reliability {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two stroke and parameter states of the same size, so each save rewrites the same keys.
void fillSettings(Workspace &ws, int version) {
  ws.main.setText(Main::Text11, version == 0 ? "0.05" : "0.125");
  ws.main.setText(Main::Text20, version == 0 ? "old" : "new");
  ws.strokePath.BL_END = 350;
  for (int k = 0; k <= 350; ++k) {
    const auto u = static_cast<std::size_t>(k);
    ws.strokePath.STX[u] = (version == 0 ? 0.001 : -0.002) * k;
    ws.strokePath.STY[u] = (version == 0 ? -0.001 : 0.0015) * k;
    ws.strokePath.SPX[u] = version == 0 ? k : -k;
    ws.strokePath.SPY[u] = version == 0 ? 0.5 * k : 250 - k;
  }
}

void fillSurface(Workspace &ws, int version) {
  for (int k = -101; k <= 101; ++k) {
    ws.profile.surfaceHeight[k] = (version == 0 ? 0.001 : -0.25) * k * k + version;
  }
}

void noRedraw(Workspace &) {}

// The two complete versions of a file: what saving version 0 and then version 1 leaves.
struct Versions {
  std::string first;
  std::string second;
};

template <typename Save> Versions completeVersions(const fs::path &file, Save save) {
  save(0);
  Versions v;
  v.first = readAll(file);
  save(1);
  v.second = readAll(file);
  save(0);
  return v;
}

// Forks a child that runs save(version) alternately for ever, waits until the child has finished
// one save (round even: the file holds version 0) or two (round odd: version 1), and kills it
// after a further random delay of up to three saves, many times; after each kill the file must be
// one of the two versions. Waiting for the child's own saves keeps both versions in play however
// slowly a loaded machine runs the child.
template <typename Save>
void killDuringSaves(const fs::path &folder, const fs::path &file, const Versions &versions,
                     Save save, int rounds, unsigned seed) {
  ASSERT_NE(versions.first, versions.second);
  std::mt19937 rng(seed);
  const auto t0 = std::chrono::steady_clock::now();
  save(0);
  const auto saveMicros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
          .count();
  const auto maxDelay = static_cast<unsigned>(std::min<long long>(3 * saveMicros + 200, 200000));
  std::set<std::string> seen;
  for (int round = 0; round < rounds; ++round) {
    int done[2];
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(done[0]);
      for (unsigned n = 0;; ++n) {
        save(static_cast<int>(n % 2));
        const char saved = 's';
        (void)!::write(done[1], &saved, 1);
      }
    }
    ::close(done[1]);
    char saved = 0;
    for (int n = 0; n < 1 + round % 2; ++n) {
      ASSERT_EQ(::read(done[0], &saved, 1), 1) << "the saving child ended by itself";
    }
    ::usleep(std::uniform_int_distribution<unsigned>(0, maxDelay)(rng));
    ::kill(child, SIGKILL);
    ::close(done[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself";
    const std::string now = readAll(file);
    ASSERT_TRUE(now == versions.first || now == versions.second)
        << "round " << round << ": torn file of " << now.size() << " bytes";
    seen.insert(now);
  }
  // Both versions were seen: the kills fell between saves of either kind.
  EXPECT_EQ(seen.size(), 2U);
  // Temporary files of killed saves do not pile up: the next save under the lock clears them.
  save(0);
  int others = 0;
  for (const auto &entry : fs::directory_iterator(folder)) {
    others += entry.path() != file ? 1 : 0;
  }
  EXPECT_LE(others, 1) << "leftover temporary files";
}

TEST(SaveFaults, SettingsKilledMidSaveAreOldOrNewNeverTorn) {
  test_support::TempFolder folder("polishsim-rel");
  ASSERT_FALSE(folder.path().empty());
  RecordingUi ui;
  Workspace ws(ui, folder.path());
  const fs::path file = settingsPath(ws);
  const auto save = [&ws](int version) {
    fillSettings(ws, version);
    saveSettings(ws, noRedraw);
  };
  const Versions versions = completeVersions(file, save);
  // Large enough that a kill often lands in the middle of writing it.
  EXPECT_GT(versions.first.size(), 15000U);
  killDuringSaves(folder.path(), file, versions, save, 150, 7);
  EXPECT_TRUE(ui.messages.empty());
}

TEST(SaveFaults, SurfaceKilledMidSaveIsOldOrNewNeverTorn) {
  test_support::TempFolder folder("polishsim-rel");
  ASSERT_FALSE(folder.path().empty());
  RecordingUi ui;
  Session session(ui, folder.path());
  Workspace &ws = session.ws();
  ws.main.setText(Main::Text20, "K");
  const fs::path file = surfaceFilePath(folder.path(), "K");
  const auto save = [&ws](int version) {
    fillSurface(ws, version);
    ws.main.click(Main::Command33);
  };
  const Versions versions = completeVersions(file, save);
  killDuringSaves(folder.path(), file, versions, save, 150, 11);
  EXPECT_TRUE(ui.messages.empty());
}

// Runs body in a child process and returns its exit code (-1 when it did not exit normally).
template <typename Body> int inChild(Body body) {
  const pid_t child = fork();
  if (child == 0) {
    ::_exit(body());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

// A child that saves with RecordingUi and reports: 0 refused with the expected message, 1 saved
// anyway, 2 refused without the message.
template <typename Prepare, typename Save>
int saveInChild(const fs::path &folder, Prepare prepare, Save save, std::string_view message) {
  return inChild([&] {
    RecordingUi ui;
    Session session(ui, folder);
    if (!prepare()) {
      return 3;
    }
    if (save(session.ws())) {
      return 1;
    }
    return ui.messages.size() == 1 && ui.messages[0].find(message) != std::string::npos ? 0 : 2;
  });
}

enum class Target { Settings, Surface, PressureExport };

struct FaultCase {
  const char *name;
  bool readOnlyFolder; // else: a file-size limit below the new file's size
  Target target;
};

class FailedSave : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FailedSave, GivesTheMessageAndKeepsTheOldFile) {
  const FaultCase &c = GetParam();
  test_support::TempFolder folder("polishsim-rel");
  ASSERT_FALSE(folder.path().empty());
  // The old file: a short stroke (settings) or a surface of version 0, plus a foreign line.
  RecordingUi ui;
  Workspace ws(ui, folder.path());
  fs::path file;
  if (c.target == Target::Surface) {
    ws.main.setText(Main::Text20, "F");
    fillSurface(ws, 0);
    ASSERT_TRUE(saveSurface(ws));
    file = surfaceFilePath(folder.path(), "F");
  } else if (c.target == Target::Settings) {
    ws.strokePath.BL_END = -1;
    ASSERT_TRUE(saveSettings(ws, noRedraw));
    file = settingsPath(ws);
  } else {
    file = folder.path() / kPressureExportFile;
  }
  {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << "[OTHER]\r\nKEEP=me\r\n";
  }
  const std::string before = readAll(file);

  const auto prepare = [&c, &folder, &before] {
    if (c.readOnlyFolder) {
      // Root writes anywhere: drop to an ordinary user first.
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        return false;
      }
      return ::access(folder.path().c_str(), W_OK) != 0;
    }
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{before.size() + 256, before.size() + 256};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  };
  const auto save = [&c](Workspace &w) {
    if (c.target == Target::PressureExport) {
      w.main.click(Main::Command7);
      return false;
    }
    if (c.target == Target::Surface) {
      w.main.setText(Main::Text20, "F");
      fillSurface(w, 1);
      // Heights of ten thousand and more make the new file longer than the limit.
      for (int k = 0; k <= 101; ++k) {
        w.profile.surfaceHeight[k] = -123456789.0 - k;
      }
      w.main.click(Main::Command33);
      // The click's result is the file: a save that went through changed it.
      return false;
    }
    fillSettings(w, 1);
    return saveSettings(w, noRedraw);
  };
  if (c.readOnlyFolder) {
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
  }
  const char *message = c.target == Target::Surface ? "面データを保存できませんでした。"
                        : c.target == Target::Settings
                            ? "設定ファイル（olku.ini）を保存できませんでした。"
                            : "面圧データを書き出せませんでした。";
  const int result = saveInChild(folder.path(), prepare, save, message);
  ::chmod(folder.path().c_str(), 0700);
  EXPECT_EQ(result, 0) << "0 refused with the message, 1 saved, 2 no message, 3 no fault set up";
  EXPECT_EQ(readAll(file), before);
  int files = 0;
  for (const auto &entry : fs::directory_iterator(folder.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedSave,
    ::testing::Values(FaultCase{"SettingsReadOnlyFolder", true, Target::Settings},
                      FaultCase{"SettingsFullDisk", false, Target::Settings},
                      FaultCase{"SurfaceReadOnlyFolder", true, Target::Surface},
                      FaultCase{"SurfaceFullDisk", false, Target::Surface},
                      FaultCase{"PressureExportReadOnlyFolder", true, Target::PressureExport}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace polishsim::reliability
