// SPDX-License-Identifier: GPL-3.0-or-later

// A settings file the window cannot read: the start says so with the file and the cause, runs
// on the defaults and the close leaves that file as it was. Files in UTF-16 or UTF-8 with a
// byte-order mark are read and written back in their own encoding.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/session.h"
#include "app/settings_file.h"
#include "common/ini_file.h"
#include "common/text_encoding.h"
#include "common/ui_services.h"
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

const std::string kText = "[OLKU]\r\nXL=0.125\r\nTL=0.40\r\n";

enum class Input { PermissionDenied, TooLarge, Fifo, Folder, Utf16, Utf8Bom };

struct UnreadableCase {
  const char *name;
  Input input;
  const char *cause; // in the message; empty: the file is read
};

// Makes the settings file of the case in the folder.
void prepare(const fs::path &file, Input input) {
  switch (input) {
  case Input::PermissionDenied:
    writeAll(file, kText);
    ::chmod(file.c_str(), 0600);
    break;
  case Input::TooLarge:
    writeAll(file, kText + std::string(kIniMaxFileBytes, ';'));
    break;
  case Input::Fifo:
    ::mkfifo(file.c_str(), 0666);
    break;
  case Input::Folder:
    fs::create_directory(file);
    break;
  case Input::Utf16:
    writeAll(file, encodeUtf16(kText, false));
    break;
  case Input::Utf8Bom:
    writeAll(file, "\xEF\xBB\xBF" + kText);
    break;
  }
}

class UnreadableSettings : public ::testing::TestWithParam<UnreadableCase> {};

// The window's start and close, in a child that runs as an ordinary user (so a file without
// read permission is one) and is stopped by an alarm if the start blocks on a pipe. The child
// writes what went wrong to the pipe; nothing means all was as expected.
TEST_P(UnreadableSettings, WindowStartSaysWhyAndCloseLeavesTheFile) {
  const UnreadableCase &c = GetParam();
  test_support::TempFolder folder("polishsim-unread");
  ASSERT_FALSE(folder.path().empty());
  const fs::path data = folder.path();
  // Writable for the ordinary user: a close that saved would succeed.
  ASSERT_EQ(::chmod(data.c_str(), 0777), 0);
  const fs::path file = data / kSettingsFileName;
  prepare(file, c.input);
  if (c.input != Input::PermissionDenied) {
    // The ordinary user's own file (a file of another user would be refused at the save).
    ASSERT_EQ(::lchown(file.c_str(), kOtherUser, kOtherUser), 0);
  }
  const std::string before = fs::is_regular_file(file) ? readAll(file) : std::string();

  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(report[0]);
    std::string wrong;
    ::alarm(20);
    if (::geteuid() == 0 && (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)) {
      wrong = "could not become an ordinary user";
    } else {
      RecordingUi ui;
      Session session(ui, data);
      session.onWindowLoad();
      const bool read = std::string(c.cause).empty();
      const std::string xl = session.ws().main.text(Main::Text11);
      // The start may also say that no base surface is loaded; the settings message is the one
      // naming the settings file.
      std::string said;
      for (const std::string &m : ui.messages) {
        if (m.find(kSettingsFileName) != std::string::npos) {
          said = m;
        }
      }
      const std::size_t shown = ui.messages.size();
      if (read) {
        if (!said.empty()) {
          wrong += "message: " + said + "\n";
        }
        if (xl != "0.125") {
          wrong += "Text11 is " + xl + ", not the file's 0.125\n";
        }
      } else {
        if (said.find(c.cause) == std::string::npos ||
            said.find(file.string()) == std::string::npos) {
          wrong +=
              "no message naming the file and \"" + std::string(c.cause) + "\": " + said + "\n";
        }
        if (xl != "0.05") {
          wrong += "Text11 is " + xl + ", not the default 0.05\n";
        }
      }
      session.ws().main.setText(Main::Text17, "0.45");
      session.onWindowUnload();
      if (ui.messages.size() != shown) {
        wrong += "the close showed a message\n";
      }
    }
    (void)!::write(report[1], wrong.data(), wrong.size());
    ::_exit(0);
  }
  ::close(report[1]);
  std::string wrong;
  char buffer[512];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) {
    wrong.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the start blocked or crashed";
  EXPECT_EQ(wrong, "");

  if (std::string(c.cause).empty()) {
    // Written back in its own encoding, with the window's values.
    const IniDocument doc = IniDocument::read(file);
    EXPECT_EQ(doc.encoding(),
              c.input == Input::Utf16 ? TextEncoding::Utf16LE : TextEncoding::Utf8Bom);
    EXPECT_EQ(doc.value("OLKU", "XL"), "0.125");
    EXPECT_EQ(doc.value("OLKU", "TL"), "0.45");
    const std::string bytes = readAll(file);
    EXPECT_TRUE(bytes.starts_with(c.input == Input::Utf16 ? "\xFF\xFE" : "\xEF\xBB\xBF"));
  } else if (c.input == Input::Fifo) {
    EXPECT_TRUE(fs::is_fifo(file));
  } else if (c.input == Input::Folder) {
    EXPECT_TRUE(fs::is_directory(file));
  } else {
    EXPECT_EQ(readAll(file), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, UnreadableSettings,
                         ::testing::Values(UnreadableCase{"PermissionDenied",
                                                          Input::PermissionDenied,
                                                          "Permission denied"},
                                           UnreadableCase{"TooLarge", Input::TooLarge, "too large"},
                                           UnreadableCase{"Fifo", Input::Fifo, "named pipe"},
                                           UnreadableCase{"Folder", Input::Folder, "is a folder"},
                                           UnreadableCase{"Utf16", Input::Utf16, ""},
                                           UnreadableCase{"Utf8Bom", Input::Utf8Bom, ""}),
                         [](const auto &info) { return std::string(info.param.name); });

// The settings button after a refused start: the user is told, the file stays.
TEST(UnreadableSettingsSave, TheSaveButtonDoesNotOverwriteARefusedFile) {
  test_support::TempFolder folder("polishsim-unread");
  ASSERT_FALSE(folder.path().empty());
  const fs::path file = folder.path() / kSettingsFileName;
  prepare(file, Input::TooLarge);
  const std::string before = readAll(file);
  RecordingUi ui;
  Session session(ui, folder.path());
  session.onWindowLoad();
  const std::size_t shown = ui.messages.size();
  session.ws().main.click(Main::Command22);
  ASSERT_EQ(ui.messages.size(), shown + 1);
  EXPECT_NE(ui.messages.back().find("上書きしません"), std::string::npos) << ui.messages.back();
  EXPECT_EQ(readAll(file), before);
}

// The window never writes a file larger than its reader takes: a save that would grow the file
// past the limit is refused and the file kept.
TEST(UnreadableSettingsSave, ASaveThatWouldPassTheSizeLimitIsRefused) {
  test_support::TempFolder folder("polishsim-unread");
  ASSERT_FALSE(folder.path().empty());
  const fs::path file = folder.path() / kSettingsFileName;
  // Just under the limit with foreign lines: readable, but the window's keys do not fit.
  std::string text = "[OTHER]\r\n";
  text += std::string(kIniMaxFileBytes - text.size() - 2, 'x');
  text += "\r\n";
  writeAll(file, text);
  ASSERT_EQ(IniDocument::load(file).status, IniRead::Status::Ok);
  RecordingUi ui;
  Session session(ui, folder.path());
  session.onWindowLoad();
  EXPECT_TRUE(session.ws().settingsReadError.empty());
  const std::size_t shown = ui.messages.size();
  session.ws().main.click(Main::Command22);
  ASSERT_EQ(ui.messages.size(), shown + 1);
  EXPECT_NE(ui.messages.back().find("would grow"), std::string::npos) << ui.messages.back();
  EXPECT_EQ(readAll(file), text);
}

} // namespace
} // namespace polishsim::reliability
