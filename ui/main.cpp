// SPDX-License-Identifier: GPL-3.0-or-later

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/warm_up.h"
#include "common/safe_write.h"
#include "common/user_folders.h"
#include "polishsim_version.h"
#include "qtsupport/data_folder.h"
#include "qtsupport/translation.h"
#include "ui/application_icon.h"
#include "ui/command_line.h"
#include "ui/form_binder.h"
#include "ui/journal_window.h"
#include "ui/main_window.h"

namespace {

// A --lang the window has no texts for: the message for standard error, empty when it is fine.
QString languageProblem(const polishsim::WindowCommandLine &line) {
  if (!line.language || polishsim::parseLanguage(*line.language)) {
    return {};
  }
  return QStringLiteral("polishsim: --lang takes ja or en, not \"%1\"\n").arg(*line.language);
}

// Help and version go to standard output and end the program; a bad command line goes to
// standard error with status 64. Returns -1 when the window should start.
int answerCommandLine(const polishsim::WindowCommandLine &line) {
  using Action = polishsim::WindowCommandLine::Action;
  switch (line.action) {
  case Action::ShowHelp:
  case Action::ShowVersion:
    std::fputs(line.text.toLocal8Bit().constData(), stdout);
    return 0;
  case Action::Fail:
    std::fputs(line.text.toLocal8Bit().constData(), stderr);
    return 64;
  case Action::Run:
  case Action::AfterQt:
    break;
  }
  return -1;
}

} // namespace

int main(int argc, char *argv[]) {
  // --help, --version and a bad option are answered before Qt starts: no display needed.
  {
    QStringList raw;
    for (int n = 0; n < argc; ++n) {
      raw << QString::fromLocal8Bit(argv[n]);
    }
    const polishsim::WindowCommandLine early =
        polishsim::parseWindowCommandLine(raw, polishsim::CommandLineStage::BeforeQt);
    if (const int status = answerCommandLine(early); status >= 0) {
      return status;
    }
    if (const QString problem = languageProblem(early); !problem.isEmpty()) {
      std::fputs(problem.toLocal8Bit().constData(), stderr);
      return 64;
    }
  }
  // The sweep's threads start while the window does.
  polishsim::StartUpWarmUp warmUp;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("polishsim"));
  QApplication::setApplicationVersion(QString::fromUtf8(polishsim::kProgramVersion));
  QApplication::setDesktopFileName(QString::fromUtf8(polishsim::kDesktopFileId));
  QApplication::setWindowIcon(polishsim::applicationIcon());
  // Boxes, menus and dialogs show Japanese text too.
  QApplication::setFont(polishsim::controlFont());

  // Qt has taken its own options (-platform, -style...) out of the arguments by now.
  const polishsim::WindowCommandLine line =
      polishsim::parseWindowCommandLine(QApplication::arguments());
  if (const int status = answerCommandLine(line); status >= 0) {
    return status;
  }
  // --lang ja|en, else the language chosen in the canvas menu, else the system's language.
  if (const QString problem = languageProblem(line); !problem.isEmpty()) {
    std::fputs(problem.toLocal8Bit().constData(), stderr);
    return 64;
  }
  const std::optional<polishsim::Language> asked =
      line.language ? polishsim::parseLanguage(*line.language) : std::nullopt;
  polishsim::installLanguage(polishsim::startupLanguage(asked, polishsim::rememberedLanguage()));
  const std::filesystem::path programFolder = QCoreApplication::applicationDirPath().toStdString();
  QString error;
  const std::filesystem::path dataFolder = polishsim::windowDataFolder(line, programFolder, &error);
  if (dataFolder.empty()) {
    std::fputs(error.toLocal8Bit().constData(), stderr);
    return 1;
  }
  polishsim::MainWindow window(dataFolder);
  // Closing the main window ends the program, whatever other window is still open.
  QObject::connect(&window, &polishsim::MainWindow::closed, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  window.show();
  // A folder the settings cannot be saved in is said now, not first when the window closes.
  if (const std::string problem = polishsim::folderWriteProblem(dataFolder); !problem.empty()) {
    const std::string text =
        "  データフォルダに書き込めません。設定や面データは保存されません。\n  " +
        polishsim::pathText(dataFolder) + ": " + problem;
    QTimer::singleShot(0, &window, [&window, text] { window.uiServices().message(text); });
  }
  if (line.projectFile) {
    polishsim::openJournalWindow(window)->openProject(*line.projectFile);
  }
  return app.exec();
}
