#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QtGlobal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tools/batch/batch_options.h"
#include "tools/batch/batch_run.h"
#include "ui/data_folder.h"
#include "ui/qt_text_renderer.h"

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

std::string encodeCanvasPng(const polishsim::RasterCanvas &canvas) {
  const QImage image(reinterpret_cast<const uchar *>(canvas.data()), canvas.width(),
                     canvas.height(), canvas.bytesPerLine(), QImage::Format_RGB32);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
    return {};
  }
  return bytes.toStdString();
}

} // namespace

int main(int argc, char *argv[]) {
  using namespace polishsim::batch;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParseResult parsed = parseArguments(args);
  if (!parsed.options) {
    std::cerr << "polishsim-batch: " << parsed.error << "\n\n" << usageText();
    return kExitUsage;
  }
  if (parsed.options->help) {
    std::cout << usageText();
    return kExitOk;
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

  polishsim::QtTextRenderer renderer;
  BatchEnvironment env;
  env.textRenderer = &renderer;
  env.defaultDataFolder =
      polishsim::chooseDataFolder(QCoreApplication::applicationDirPath().toStdString());
  env.err = &std::cerr;
  env.progressBar = ::isatty(STDERR_FILENO) == 1;
  env.encodePng = encodeCanvasPng;
  return runBatch(*parsed.options, env);
}
