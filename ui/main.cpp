#include <QApplication>

#include "qtsupport/data_folder.h"
#include "ui/form_binder.h"
#include "ui/main_window.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("polishsim"));
  // Boxes, menus and dialogs show Japanese text too.
  QApplication::setFont(polishsim::controlFont());
  const std::filesystem::path programFolder = QCoreApplication::applicationDirPath().toStdString();
  polishsim::MainWindow window(polishsim::chooseDataFolder(programFolder));
  window.show();
  return app.exec();
}
