#include <QApplication>
#include <QSettings>
#include <cstdio>

#include "qtsupport/data_folder.h"
#include "qtsupport/translation.h"
#include "ui/form_binder.h"
#include "ui/main_window.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("polishsim"));
  // Boxes, menus and dialogs show Japanese text too.
  QApplication::setFont(polishsim::controlFont());
  // --lang ja|en, else the language chosen in the canvas menu, else the system's language.
  std::optional<polishsim::Language> asked;
  if (const auto lang = polishsim::languageArgument(QApplication::arguments())) {
    asked = polishsim::parseLanguage(*lang);
    if (!asked) {
      std::fprintf(stderr, "polishsim: --lang takes ja or en, not \"%s\"\n",
                   lang->toLocal8Bit().constData());
      return 64;
    }
  }
  const std::unique_ptr<QSettings> preferences = polishsim::preferences();
  polishsim::installLanguage(
      polishsim::startupLanguage(asked, polishsim::rememberedLanguage(*preferences)));
  const std::filesystem::path programFolder = QCoreApplication::applicationDirPath().toStdString();
  polishsim::MainWindow window(polishsim::chooseDataFolder(programFolder));
  window.show();
  return app.exec();
}
