// SPDX-License-Identifier: GPL-3.0-or-later

// Every kind of file the session writes (settings, surface files, both spreadsheets) under the
// same three faults: a link planted at the target by another user, a full disk over a good old
// file, and four copies of the program writing the file at once. Each leaves the old or a new
// complete file and never writes through the planted link.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/session.h"
#include "app/settings_file.h"
#include "common/ui_services.h"
#include "pressure/pressure_export.h"
#include "surface/surface_files.h"
#include "tests/support/temp_folder.h"

namespace polishsim::reliability {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;

std::string readAll(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

enum class Kind { Settings, Surface, PressureSheet, ProfileSheet };

// The file of a kind in the data folder, and one save of version v (0..3) through the control
// the user would press.
fs::path fileOf(Kind kind, const fs::path &folder) {
  switch (kind) {
  case Kind::Settings:
    return folder / kSettingsFileName;
  case Kind::Surface:
    return surfaceFilePath(folder, "W");
  case Kind::PressureSheet:
    return folder / kPressureExportFile;
  case Kind::ProfileSheet:
    return folder / kProfileExportFile;
  }
  return {};
}

void saveVersion(Kind kind, Workspace &ws, int v) {
  switch (kind) {
  case Kind::Settings:
    ws.main.setText(Main::Text11, std::string("0.1") + static_cast<char>('0' + v));
    ws.main.click(Main::Command22);
    break;
  case Kind::Surface:
    for (int k = -101; k <= 101; ++k) {
      ws.profile.surfaceHeight[k] = 0.001 * (v + 1) * k * k;
    }
    ws.main.setText(Main::Text20, "W");
    ws.main.click(Main::Command33);
    break;
  case Kind::PressureSheet:
    ws.main.setText(Main::Text17, std::string("0.3") + static_cast<char>('0' + v));
    ws.main.click(Main::Command7);
    break;
  case Kind::ProfileSheet:
    for (int k = 0; k <= 100; ++k) {
      ws.profile.surfaceHeight[k] = 0.01 * (v + 1) * k;
    }
    ws.main.click(Main::Command27);
    break;
  }
}

bool isSheet(Kind kind) { return kind == Kind::PressureSheet || kind == Kind::ProfileSheet; }

// A spreadsheet is complete when the zip archive ends with its end-of-directory record.
bool completeSheet(const std::string &bytes) {
  return bytes.size() > 22 && bytes.starts_with("PK\x03\x04") &&
         bytes.rfind("PK\x05\x06") == bytes.size() - 22;
}

std::set<std::string> names(const fs::path &folder) {
  std::set<std::string> out;
  for (const auto &e : fs::directory_iterator(folder)) {
    out.insert(e.path().filename().string());
  }
  return out;
}

// Runs body in a child and gives its exit code (-1 when it did not exit normally).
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

enum class Fault { PlantedLink, FullDisk, FourWriters };

struct WrittenCase {
  const char *name;
  Kind kind;
  Fault fault;
};

class WrittenFile : public ::testing::TestWithParam<WrittenCase> {
protected:
  void SetUp() override { ASSERT_FALSE(dir.empty()); }
  test_support::TempFolder folder{"polishsim-written"};
  fs::path dir = folder.path();
};

TEST_P(WrittenFile, IsOldOrNewAndCompleteAndNeverWrittenThroughALink) {
  const WrittenCase &c = GetParam();
  const fs::path data = dir / "data";
  fs::create_directory(data);
  const fs::path file = fileOf(c.kind, data);

  // The versions each save leaves, saved once in this process.
  std::vector<std::string> versions;
  {
    RecordingUi ui;
    Session session(ui, data);
    for (int v = 0; v < 4; ++v) {
      saveVersion(c.kind, session.ws(), v);
      versions.push_back(readAll(file));
    }
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
  }
  const auto complete = [&](const std::string &bytes) {
    return isSheet(c.kind) ? completeSheet(bytes)
                           : std::find(versions.begin(), versions.end(), bytes) != versions.end();
  };

  switch (c.fault) {
  case Fault::PlantedLink: {
    // Another user's link to another user's file stands where the file goes.
    const fs::path victimFolder = dir / "victim";
    fs::create_directory(victimFolder);
    const fs::path victim = victimFolder / "precious.txt";
    writeAll(victim, "not yours");
    ASSERT_EQ(::chown(victim.c_str(), kOtherUser, kOtherUser), 0);
    fs::remove(file);
    fs::create_symlink(victim, file);
    ASSERT_EQ(::lchown(file.c_str(), kOtherUser, kOtherUser), 0);
    RecordingUi ui;
    Session session(ui, data);
    saveVersion(c.kind, session.ws(), 1);
    EXPECT_EQ(readAll(victim), "not yours");
    if (isSheet(c.kind)) {
      // A result file replaces the link.
      EXPECT_FALSE(fs::is_symlink(file));
      EXPECT_TRUE(complete(readAll(file)));
      EXPECT_TRUE(ui.messages.empty());
    } else {
      // The user's own document behind a link is written through only when it is the user's.
      EXPECT_TRUE(fs::is_symlink(file));
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_NE(ui.messages[0].find("another user"), std::string::npos) << ui.messages[0];
    }
    break;
  }
  case Fault::FullDisk: {
    const std::string before = readAll(file);
    const int result = inChild([&] {
      RecordingUi ui;
      Session session(ui, data);
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{before.size() / 2, before.size() / 2};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return 3;
      }
      saveVersion(c.kind, session.ws(), 2);
      const bool told =
          ui.messages.size() == 1 && ui.messages[0].find("File too large") != std::string::npos;
      return told ? 0 : 1;
    });
    EXPECT_EQ(result, 0) << "0 refused with the system's reason, 1 no such message";
    EXPECT_EQ(readAll(file), before);
    break;
  }
  case Fault::FourWriters: {
    std::vector<pid_t> children;
    for (int v = 0; v < 4; ++v) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        RecordingUi ui;
        Session session(ui, data);
        for (int i = 0; i < 15; ++i) {
          saveVersion(c.kind, session.ws(), v);
        }
        ::_exit(ui.messages.empty() ? 0 : 1);
      }
      children.push_back(child);
    }
    bool torn = false;
    std::size_t running = children.size();
    int failed = 0;
    while (running > 0) {
      torn = torn || !complete(readAll(file));
      for (pid_t &child : children) {
        int status = 0;
        if (child > 0 && ::waitpid(child, &status, WNOHANG) == child) {
          failed += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
          child = 0;
          --running;
        }
      }
    }
    EXPECT_FALSE(torn);
    EXPECT_EQ(failed, 0) << "a save reported a failure";
    EXPECT_TRUE(complete(readAll(file)));
    break;
  }
  }
  // No temporary file is left behind.
  EXPECT_EQ(names(data), std::set<std::string>{file.filename().string()});
}

std::vector<WrittenCase> allCases() {
  const std::pair<Kind, const char *> kinds[] = {{Kind::Settings, "Settings"},
                                                 {Kind::Surface, "Surface"},
                                                 {Kind::PressureSheet, "PressureSheet"},
                                                 {Kind::ProfileSheet, "ProfileSheet"}};
  const std::pair<Fault, const char *> faults[] = {{Fault::PlantedLink, "PlantedLink"},
                                                   {Fault::FullDisk, "FullDisk"},
                                                   {Fault::FourWriters, "FourWriters"}};
  static std::vector<std::string> labels;
  std::vector<WrittenCase> out;
  labels.reserve(std::size(kinds) * std::size(faults));
  for (const auto &[kind, kindName] : kinds) {
    for (const auto &[fault, faultName] : faults) {
      labels.push_back(std::string(kindName) + faultName);
      out.push_back({labels.back().c_str(), kind, fault});
    }
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, WrittenFile, ::testing::ValuesIn(allCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// A read-only settings or surface file, and the user's own link to one, are refused with a
// message instead of replaced; the user's own link to a writable file is written through.
TEST(WrittenFileOwner, ReadOnlyFilesAreRefusedAndOwnLinksWrittenThrough) {
  test_support::TempFolder folder("polishsim-written");
  ASSERT_FALSE(folder.path().empty());
  const fs::path data = folder.path() / "data";
  const fs::path kept = folder.path() / "kept";
  fs::create_directories(data);
  fs::create_directories(kept);
  for (const Kind kind : {Kind::Settings, Kind::Surface}) {
    SCOPED_TRACE(kind == Kind::Settings ? "settings" : "surface");
    const fs::path file = fileOf(kind, data);
    const fs::path real = kept / file.filename();
    RecordingUi ui;
    Session session(ui, data);
    saveVersion(kind, session.ws(), 0);
    const std::string v0 = readAll(file);
    // Read-only: refused, kept.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    saveVersion(kind, session.ws(), 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("read-only"), std::string::npos) << ui.messages[0];
    EXPECT_EQ(readAll(file), v0);
    // The user's own link to the file kept elsewhere: written through, the link stays.
    fs::rename(file, real);
    ASSERT_EQ(::chmod(real.c_str(), 0644), 0);
    fs::create_symlink(real, file);
    saveVersion(kind, session.ws(), 1);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_NE(readAll(real), v0);
    // A link to a read-only file: refused, the link and the file stay.
    const std::string v1 = readAll(real);
    ASSERT_EQ(::chmod(real.c_str(), 0444), 0);
    saveVersion(kind, session.ws(), 2);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_NE(ui.messages[1].find("read-only"), std::string::npos) << ui.messages[1];
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(readAll(real), v1);
  }
}

} // namespace
} // namespace polishsim::reliability
