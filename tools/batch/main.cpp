// SPDX-License-Identifier: GPL-3.0-or-later

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGlobal>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "polishsim_version.h"
#include "qtsupport/canvas_image.h"
#include "qtsupport/data_folder.h"
#include "qtsupport/qt_text_renderer.h"
#include "qtsupport/translation.h"
#include "tools/batch/batch_options.h"
#include "tools/batch/batch_run.h"
#include "tools/batch/batch_sweep.h"

namespace {

// Qt's own warnings still reach standard error, except the one about the runtime folder that the
// offscreen platform gives on every start without a desktop session.
void filterQtMessages(QtMsgType type, const QMessageLogContext &, const QString &text) {
  if (text.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR"))) {
    return;
  }
  if (type != QtDebugMsg) {
    std::cerr << text.toStdString() << '\n';
  }
}

// Set by the first Ctrl-C of a sweep; a second one ends the program at once.
std::atomic<bool> g_stopSweep{false};

extern "C" void stopSweep(int) {
  g_stopSweep.store(true);
  std::signal(SIGINT, SIG_DFL);
}

// The help or the version on standard output; a full disk or a closed pipe there is said on
// standard error with its cause, and the status is sysexits' EX_IOERR.
int writeStandardOutput(const std::string &text, const char *what) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) == 0 && written && std::ferror(stdout) == 0) {
    return polishsim::batch::kExitOk;
  }
  const int cause = errno;
  std::cerr << "polishsim-batch: cannot write " << what
            << " to standard output: " << (cause != 0 ? std::strerror(cause) : "write error")
            << '\n';
  return polishsim::batch::kExitWriteError;
}

} // namespace

int main(int argc, char *argv[]) {
  using namespace polishsim::batch;
  const std::vector<std::string> args(argv + 1, argv + argc);
  ParseResult parsed = parseArguments(args);
  if (!parsed.options) {
    std::cerr << "polishsim-batch: " << parsed.error << "\n\n" << usageText();
    return kExitUsage;
  }
  if (parsed.options->help) {
    return writeStandardOutput(usageText(), "the help");
  }
  if (parsed.options->version) {
    return writeStandardOutput("polishsim-batch " + std::string(polishsim::kProgramVersion) + '\n',
                               "the version");
  }

  // Fonts and images need a GUI application, but no display: offscreen unless told otherwise.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  qInstallMessageHandler(filterQtMessages);
  int qtArgc = 1;
  char *qtArgv[] = {argv[0], nullptr};
  QGuiApplication app(qtArgc, qtArgv);
  QGuiApplication::setApplicationName(QStringLiteral("polishsim"));

  // --lang, else the locale's language as the window takes it: English makes the canvas texts
  // and the messages on standard error English, and summary.json has both.
  if (!parsed.options->languageGiven) {
    parsed.options->english =
        !messagesInJapanese(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
  }
  if (parsed.options->english) {
    polishsim::installLanguage(polishsim::Language::English);
  }
  polishsim::QtTextRenderer renderer;
  BatchEnvironment env;
  env.textRenderer = &renderer;
  // The window's data folder only when the command line names none (--data, or the folder of
  // --settings): choosing it makes the per-user folder, which a run given its own folder must
  // not leave behind under ~/.config.
  if (!parsed.options->dataFolder && !parsed.options->settingsFile) {
    env.defaultDataFolder =
        polishsim::chooseDataFolder(QCoreApplication::applicationDirPath().toStdString());
  }
  env.err = &std::cerr;
  env.progressBar = ::isatty(STDERR_FILENO) == 1 && !parsed.options->quiet;
  env.encodePng = polishsim::encodeCanvasPng;
  env.english = [](std::string_view text) { return polishsim::englishMessage(text).toStdString(); };
  if (parsed.options->sweepFile) {
    std::signal(SIGINT, stopSweep);
    return runSweep(*parsed.options, env, g_stopSweep);
  }
  return runBatch(*parsed.options, env);
}
