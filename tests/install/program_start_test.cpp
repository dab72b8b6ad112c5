// SPDX-License-Identifier: GPL-3.0-or-later

// How both programs start: the window's command line, its data folder and icon, --version and
// --help of both programs as a user runs them (without a display), and the version members of
// the JSON files the batch writes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "ui/about_box.h"
#include "ui/application_icon.h"
#include "ui/command_line.h"
#include "ui/qt_ui_services.h"

namespace polishsim {
namespace {

namespace fs = std::filesystem;
using Action = WindowCommandLine::Action;

// The build must define the macro as a quoted string, as QStringLiteral takes only a literal. The
// same value is later compared with the parser's text, the About text, the output of both programs
// and the JSON files.
const QString kVersion = QStringLiteral(POLISHSIM_EXPECTED_VERSION);

// One row of the table. The arguments leave out the program name, which the loop puts in front. A
// null dataFolder is still a check (the parser must leave the folder unset), while a null textPart
// or notInText skips its check.
struct ParseCase {
  std::vector<const char *> args;
  CommandLineStage stage;
  Action action;
  const char *dataFolder; // nullptr: none
  const char *textPart;   // nullptr: not checked
  const char *notInText;  // nullptr: not checked
};

TEST(WindowCommandLine, TableOfCommandLines) {
  const auto before = CommandLineStage::BeforeQt;
  const auto after = CommandLineStage::QtStarted;
  const ParseCase cases[] = {
      {{}, after, Action::Run, nullptr, nullptr, nullptr},
      {{"--data", "/srv/mirror"}, after, Action::Run, "/srv/mirror", nullptr, nullptr},
      {{"--data=rel/dir"}, after, Action::Run, "rel/dir", nullptr, nullptr},
      {{"--lang", "en", "--data", "d"}, before, Action::Run, "d", nullptr, nullptr},
      {{"--version"}, after, Action::ShowVersion, nullptr, nullptr, nullptr},
      {{"-v"}, before, Action::ShowVersion, nullptr, nullptr, nullptr},
      {{"--help"}, before, Action::ShowHelp, nullptr, "--data <DIR>", nullptr},
      {{"-h", "--data", "x"}, after, Action::ShowHelp, nullptr, "--version", nullptr},
      // Help wins over version, as both end the program.
      {{"--version", "--help"}, after, Action::ShowHelp, nullptr, "Usage: polishsim", nullptr},
      {{"--data"}, after, Action::Fail, nullptr, "--data", nullptr},
      {{"--data", ""}, after, Action::Fail, nullptr, "--data needs a folder", nullptr},
      {{"--bogus"}, before, Action::Fail, nullptr, "'bogus'", nullptr},
      {{"--help-all"}, after, Action::Fail, nullptr, "help-all", nullptr},
      {{"surface.ini"}, after, Action::Fail, nullptr, "unexpected argument: surface.ini", nullptr},
      // Qt's own options wait for Qt; once Qt has started they would be wrong.
      {{"-platform", "offscreen"}, before, Action::AfterQt, nullptr, nullptr, nullptr},
      {{"-style", "fusion", "-reverse", "--version"},
       before,
       Action::AfterQt,
       nullptr,
       nullptr,
       nullptr},
      {{"-platform", "offscreen"}, after, Action::Fail, nullptr, "platform", nullptr},
      // A wrong option beside Qt's is named alone.
      {{"-platform", "offscreen", "--bogus"}, before, Action::Fail, nullptr, "'bogus'", "platform"},
  };
  for (const ParseCase &c : cases) {
    // The parser expects the program path first, as in argv. The file name is deliberately not
    // plain "polishsim": a message prefix built from it would read "polishsim-copy: " and fail the
    // check for "polishsim: " below.
    QStringList args{QStringLiteral("/some/where/polishsim-copy")};
    QString shown;
    for (const char *a : c.args) {
      args << QString::fromUtf8(a);
    }
    shown = args.join(QLatin1Char(' '));
    SCOPED_TRACE(shown.toStdString());
    const WindowCommandLine line = parseWindowCommandLine(args, c.stage);
    EXPECT_EQ(line.action, c.action);
    if (c.dataFolder == nullptr) {
      EXPECT_FALSE(line.dataFolder.has_value());
    } else {
      // ASSERT and not EXPECT, since the next line dereferences the optional. A failure here
      // leaves the whole test, so the later rows are not tried.
      ASSERT_TRUE(line.dataFolder.has_value());
      EXPECT_EQ(line.dataFolder->string(), c.dataFolder);
    }
    if (c.textPart != nullptr) {
      EXPECT_TRUE(line.text.contains(QString::fromUtf8(c.textPart))) << line.text.toStdString();
    }
    if (c.notInText != nullptr) {
      EXPECT_FALSE(line.text.contains(QString::fromUtf8(c.notInText))) << line.text.toStdString();
    }
    // Whatever part of the text a row names, a failure must give a complete message: the program's
    // prefix at the front and a newline at the end.
    if (c.action == Action::Fail) {
      EXPECT_TRUE(line.text.startsWith(QStringLiteral("polishsim: "))) << line.text.toStdString();
      EXPECT_TRUE(line.text.endsWith(QLatin1Char('\n')));
    }
  }
}

TEST(WindowCommandLine, LanguageIsPassedOnAsWritten) {
  const auto line = parseWindowCommandLine(
      {QStringLiteral("polishsim"), QStringLiteral("--lang=EN")}, CommandLineStage::BeforeQt);
  EXPECT_EQ(line.action, Action::Run);
  EXPECT_EQ(line.language, QStringLiteral("EN"));
  // Without --lang the language stays unset, so a caller can tell "not given" from a given value.
  // This call and the next leave out the stage and so use the parameter's default.
  EXPECT_FALSE(parseWindowCommandLine({QStringLiteral("polishsim")}).language.has_value());
  EXPECT_EQ(parseWindowCommandLine({QStringLiteral("polishsim"), QStringLiteral("--lang")}).action,
            Action::Fail);
}

TEST(WindowCommandLine, VersionAndHelpNameTheProgramWhateverItsFileName) {
  const QStringList version{QStringLiteral("./a.out"), QStringLiteral("--version")};
  // The comparison is exact, closing newline included, so added text or a name taken from
  // "./a.out" fails it.
  EXPECT_EQ(parseWindowCommandLine(version).text, QStringLiteral("polishsim ") + kVersion + "\n");
  const QString help =
      parseWindowCommandLine({QStringLiteral("./a.out"), QStringLiteral("--help")}).text;
  EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: polishsim [options] [PROJECT.polishsim]\n")))
      << help.toStdString();
  EXPECT_FALSE(help.contains(QStringLiteral("a.out")));
}

TEST(WindowDataFolder, GivenFolderIsMadeAbsoluteAndCreated) {
  const test_support::TempFolder folder{"polishsim-start"};
  // With an empty path the folders below would become relative ones, and the test would create
  // them in the working folder.
  ASSERT_FALSE(folder.path().empty());
  WindowCommandLine line;
  // None of these folders exists yet. The "b/.." must be resolved in the result: paths compare
  // element by element, so "a/b/../c" would not equal the expected "a/c" even though both lead to
  // the same place.
  line.dataFolder = folder.path() / "a" / "b" / ".." / "c";
  QString error;
  const fs::path chosen = windowDataFolder(line, folder.path() / "bin", &error);
  EXPECT_EQ(chosen, folder.path() / "a" / "c");
  EXPECT_TRUE(fs::is_directory(folder.path() / "a" / "c"));
  EXPECT_TRUE(error.isEmpty());

  // A relative folder is taken from the working folder at start.
  const fs::path before = fs::current_path();
  fs::current_path(folder.path());
  line.dataFolder = "rel";
  const fs::path relative = windowDataFolder(line, folder.path() / "bin", &error);
  // The working folder belongs to the whole process, so it is put back before the checks and
  // before the temporary folder goes out of scope.
  fs::current_path(before);
  EXPECT_TRUE(relative.is_absolute());
  EXPECT_TRUE(fs::is_directory(folder.path() / "rel"));
  EXPECT_EQ(relative, folder.path() / "rel");
}

TEST(WindowDataFolder, UnusableFolderIsRefusedWithItsName) {
  const test_support::TempFolder folder{"polishsim-start"};
  ASSERT_FALSE(folder.path().empty());
  const fs::path file = folder.path() / "olku.ini";
  // The unnamed stream is destroyed at the end of this statement, which closes the file, so it is
  // complete on disk before the loop uses it.
  std::ofstream(file) << "[OLKU]\n";
  // Two kinds of unusable folder: a path that exists but is a regular file, and a path below a
  // regular file, where no folder can be created. Both must give an empty path and a message that
  // names the path asked for.
  for (const fs::path &bad : {file, file / "below"}) {
    SCOPED_TRACE(bad.string());
    WindowCommandLine line;
    line.dataFolder = bad;
    QString error;
    EXPECT_TRUE(windowDataFolder(line, folder.path(), &error).empty());
    EXPECT_TRUE(error.contains(QString::fromStdString(bad.string()))) << error.toStdString();
    EXPECT_TRUE(error.startsWith(QStringLiteral("polishsim: cannot use the data folder")));
  }
}

// With no folder on the command line the second argument decides, and here it is returned
// unchanged. In the tests with --data that argument must have no effect on the result.
TEST(WindowDataFolder, WithoutDataTheProgramFolderRuleApplies) {
  const test_support::TempFolder folder{"polishsim-start"};
  ASSERT_FALSE(folder.path().empty());
  QString error;
  // A writable folder that is no installation: the portable copy keeps its data there.
  EXPECT_EQ(windowDataFolder(WindowCommandLine{}, folder.path(), &error), folder.path());
}

TEST(ApplicationIcon, EverySizeIsBuiltIntoTheProgram) {
  const QIcon icon = applicationIcon();
  ASSERT_FALSE(icon.isNull());
  for (const int size : kApplicationIconSizes) {
    SCOPED_TRACE(size);
    // The ":/" prefix reads from the resources compiled into the program, so no file on disk can
    // stand in for a missing one. A size of 64 would read ":/icons/64/polishsim.png".
    const QImage image(QStringLiteral(":/icons/%1/polishsim.png").arg(size));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(size, size));
    EXPECT_TRUE(image.hasAlphaChannel());
    // Transparent corners around an opaque middle: a round mirror, not a square.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
    // QIcon may return a smaller pixmap than asked for but does not enlarge one, so an equal size
    // shows that the icon holds an image at least this large.
    EXPECT_EQ(icon.pixmap(QSize(size, size)).size(), QSize(size, size));
  }
}

TEST(AboutBox, NamesVersionLicenceAndQt) {
  const QString text = aboutText();
  EXPECT_TRUE(text.contains(QStringLiteral("polishsim ") + kVersion)) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("GPL-3.0-or-later")));
  EXPECT_TRUE(text.contains(QStringLiteral("GNU General Public License")));
  // qVersion() gives the version of the Qt library loaded at run time, which can differ from the
  // one the program was compiled against.
  EXPECT_TRUE(text.contains(QString::fromUtf8(qVersion())));

  // The menu entry opens it; with a dialog hook the text goes there instead of a box.
  QWidget parent;
  QMenu menu(&parent);
  addAboutAction(&menu, &parent);
  // The action is found by its object name among the menu's children, so addAboutAction must both
  // name it "ShowAbout" and give it the menu as an ancestor.
  QAction *action = menu.findChild<QAction *>(QStringLiteral("ShowAbout"));
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), QStringLiteral("このプログラムについて…"));
  std::vector<std::pair<DialogKind, QString>> shown;
  setDialogHook([&shown](DialogKind kind, const QString &t) {
    shown.emplace_back(kind, t);
    return false;
  });
  action->trigger();
  // The hook outlives this test unless it is cleared, and it holds a reference to the local
  // vector. It is cleared before the ASSERT below, which could otherwise return early and leave
  // that reference dangling.
  setDialogHook({});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, DialogKind::Notice);
  EXPECT_EQ(shown[0].second, text);
}

// One run of an installed or built program, as a user starts it.
struct ProgramRun {
  // Stays -1 when the program did not finish in time or could not be started, and is set to -1
  // after a crash. No test here expects -1, so these cases always fail the status check.
  int status = -1;
  QString out;
  QString err;
};

// Runs the program to its end and collects its output, waiting at most 60 seconds. The default
// environment is read at each call, so it includes the offscreen platform that main() may have
// set.
ProgramRun runProgram(const QString &program, const QStringList &args,
                      const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, args);
  ProgramRun r;
  if (!process.waitForFinished(60000)) {
    // The second wait lets the killed program really end before the QProcess is destroyed.
    process.kill();
    process.waitForFinished();
    r.err = QStringLiteral("did not finish");
    return r;
  }
  // An exit code means something only after a normal exit, so a crash is mapped to -1 and not to
  // whatever code is stored.
  r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  r.out = QString::fromUtf8(process.readAllStandardOutput());
  r.err = QString::fromUtf8(process.readAllStandardError());
  return r;
}

// No display and no platform chosen: what a shell over ssh gives.
QProcessEnvironment withoutDisplay() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  // main() sets this variable in the test's own process when it is empty, and children inherit it.
  // Left in place, the window would start offscreen and not report the missing display.
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  return env;
}

// In out, an empty string and nullptr differ: "" demands that nothing is printed to standard
// output, nullptr skips the check. The other two pointers are skipped when null.
struct ProgramCase {
  const char *program;
  std::vector<const char *> args;
  int status;
  const char *out; // the whole standard output; nullptr: a part of it is checked below
  const char *outPart;
  const char *errPart;
};

TEST(ProgramsWithoutDisplay, VersionHelpAndBadOptions) {
  // The rows keep only c_str() pointers, so these four strings must be named locals that live as
  // long as the table.
  const std::string window = POLISHSIM_WINDOW;
  const std::string batch = POLISHSIM_BATCH;
  const std::string windowVersion = "polishsim " + kVersion.toStdString() + "\n";
  const std::string batchVersion = "polishsim-batch " + kVersion.toStdString() + "\n";
  const ProgramCase cases[] = {
      {window.c_str(), {"--version"}, 0, windowVersion.c_str(), nullptr, nullptr},
      {window.c_str(), {"-v"}, 0, windowVersion.c_str(), nullptr, nullptr},
      {batch.c_str(), {"--version"}, 0, batchVersion.c_str(), nullptr, nullptr},
      {batch.c_str(), {"-v"}, 0, batchVersion.c_str(), nullptr, nullptr},
      {window.c_str(), {"--help"}, 0, nullptr, "--data <DIR>", nullptr},
      {batch.c_str(), {"--help"}, 0, nullptr, "--version", nullptr},
      {window.c_str(), {"--bogus"}, 64, "", nullptr, "Unknown option 'bogus'"},
      {window.c_str(), {"mirror.ini"}, 64, "", nullptr, "unexpected argument: mirror.ini"},
      {batch.c_str(), {"--bogus"}, 64, "", nullptr, "unknown argument: --bogus"},
      // The window itself needs a display: a message and status 1, not Qt's abort.
      {window.c_str(),
       {},
       1,
       "",
       nullptr,
       "polishsim: cannot open a display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
       "polishsim-batch runs without one\n"},
  };
  for (const ProgramCase &c : cases) {
    QStringList args;
    for (const char *a : c.args) {
      args << QString::fromUtf8(a);
    }
    SCOPED_TRACE(std::string(c.program) + " " + args.join(' ').toStdString());
    const ProgramRun r = runProgram(QString::fromStdString(c.program), args, withoutDisplay());
    EXPECT_EQ(r.status, c.status) << r.err.toStdString();
    if (c.out != nullptr) {
      EXPECT_EQ(r.out.toStdString(), c.out);
    }
    if (c.outPart != nullptr) {
      EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.outPart))) << r.out.toStdString();
    }
    if (c.errPart != nullptr) {
      EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.errPart))) << r.err.toStdString();
    }
  }
}

// A display that is named but does not answer: Qt's reason is passed on.
TEST(ProgramsWithoutDisplay, WindowNamesTheDisplayItCannotOpen) {
  QProcessEnvironment env = withoutDisplay();
  // Relies on no X server answering at :79 on the machine that runs the test.
  env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":79"));
  const ProgramRun r = runProgram(QStringLiteral(POLISHSIM_WINDOW), {}, env);
  EXPECT_EQ(r.status, 1) << r.err.toStdString();
  EXPECT_TRUE(r.err.startsWith(QStringLiteral("polishsim: cannot open a display (")))
      << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral(":79"))) << r.err.toStdString();
  EXPECT_TRUE(r.err.endsWith(QStringLiteral("); polishsim-batch runs without one\n")))
      << r.err.toStdString();
}

// SIGTERM (a desktop session that ends) closes the window as the user's close does: the
// settings file is written into the data folder, and the status is the signal's (128 + 15).
TEST(ProgramsWithoutDisplay, WindowSavesItsSettingsOnSigterm) {
  const test_support::TempFolder folder{"polishsim-start"};
  ASSERT_FALSE(folder.path().empty());
  const fs::path data = folder.path() / "data";
  QProcessEnvironment env = withoutDisplay();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // Both variables point into the temporary folder, which keeps the user's own configuration out
  // of the run.
  env.insert(QStringLiteral("HOME"), QString::fromStdString(folder.path().string()));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"),
             QString::fromStdString((folder.path() / "config").string()));
  // Declared after the folder and so destroyed before it: if an ASSERT returns early, the QProcess
  // destructor ends the program while its data folder still exists.
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(POLISHSIM_WINDOW),
                {QStringLiteral("--data"), QString::fromStdString(data.string())});
  ASSERT_TRUE(process.waitForStarted(10000));
  // Running, its data folder made, nothing saved yet.
  for (int n = 0; n < 100 && !fs::exists(data); ++n) {
    process.waitForFinished(100);
  }
  ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
  process.waitForFinished(1500);
  ASSERT_EQ(process.state(), QProcess::Running);
  // The file must be absent now, or finding it at the end would not prove that closing the window
  // wrote it.
  ASSERT_FALSE(fs::exists(data / "olku.ini"));
  process.terminate();
  ASSERT_TRUE(process.waitForFinished(20000));
  // Tells a program that handled the signal and returned 143 from one the signal killed, which
  // QProcess reports as a crash.
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 143) << process.readAllStandardError().toStdString();
  EXPECT_TRUE(fs::exists(data / "olku.ini"));
}

TEST(ProgramsWithoutDisplay, WindowRefusesADataFolderThatIsAFile) {
  const test_support::TempFolder folder{"polishsim-start"};
  ASSERT_FALSE(folder.path().empty());
  const fs::path file = folder.path() / "not-a-folder";
  std::ofstream(file) << "x";
  QProcessEnvironment env = withoutDisplay();
  // With a platform that works, a missing display cannot be the cause of the status 1 expected
  // below.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  const ProgramRun r =
      runProgram(QStringLiteral(POLISHSIM_WINDOW),
                 {QStringLiteral("--data"), QString::fromStdString(file.string())}, env);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("cannot use the data folder"))) << r.err.toStdString();
}

// Every JSON file a batch run with every step that writes one names the program version that wrote
// it (the one --version prints) and its own integer format number, before its other members.
TEST(BatchJson, EveryFileCarriesTheVersionMembers) {
  const test_support::TempFolder folder{"polishsim-start"};
  ASSERT_FALSE(folder.path().empty());
  const ProgramRun version =
      runProgram(QStringLiteral(POLISHSIM_BATCH), {QStringLiteral("--version")});
  ASSERT_EQ(version.status, 0);
  // Drops the newline, then keeps everything after the first space: "polishsim-batch 1.2.3" gives
  // "1.2.3".
  const QString printed = version.out.trimmed().section(QLatin1Char(' '), 1);
  ASSERT_FALSE(printed.isEmpty());

  const fs::path out = folder.path() / "out";
  const ProgramRun run = runProgram(
      QStringLiteral(POLISHSIM_BATCH),
      {QStringLiteral("--data"), QString::fromStdString((folder.path() / "data").string()),
       QStringLiteral("--set"), QStringLiteral("RP_FLG=0"), QStringLiteral("--set"),
       QStringLiteral("PLAN_K=1"), QStringLiteral("--run"),
       QStringLiteral("all,figure,plan,ronchi:-5:100"), QStringLiteral("--out"),
       QString::fromStdString(out.string())});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  // Counts the files checked, since a loop that found no JSON file would otherwise pass.
  int files = 0;
  // The test does not create this folder. The batch has to, as the iterator throws if it is
  // missing.
  for (const auto &entry : fs::directory_iterator(out)) {
    if (entry.path().extension() != ".json") {
      continue;
    }
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QJsonParseError error{};
    const QJsonObject root =
        QJsonDocument::fromJson(QByteArray::fromStdString(text), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    // A missing member reads as an empty string, which cannot match because the printed version
    // was checked to be non-empty.
    EXPECT_EQ(root[QStringLiteral("programVersion")].toString(), printed);
    EXPECT_EQ(printed, kVersion);
    const QJsonValue format = root[QStringLiteral("formatVersion")];
    ASSERT_TRUE(format.isDouble());
    EXPECT_GE(format.toDouble(), 1.0);
    // toInt() returns 0 for a number that is not whole, so 1.5 would compare as 1.5 with 0 and
    // fail.
    EXPECT_EQ(format.toDouble(), static_cast<double>(format.toInt()));
    // Checked on the raw text, because QJsonObject sorts its keys and cannot show which member was
    // written first.
    EXPECT_EQ(text.find("{\n  \"programVersion\": "), 0u) << text.substr(0, 80);
  }
  // summary.json, figure.json, plan.json and ronchi.json.
  EXPECT_GE(files, 4);
}

} // namespace
} // namespace polishsim

// The tests need their own main() because the icon and About tests use pixmaps and widgets, which
// require a QApplication.
int main(int argc, char *argv[]) {
  // Must come before the QApplication, which picks its platform when constructed. A platform
  // already chosen in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("polishsim"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
