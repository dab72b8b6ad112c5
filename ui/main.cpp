#include <QApplication>

#include "ui/data_folder.h"
#include "ui/main_window.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("polishsim"));
  const std::filesystem::path programFolder = QCoreApplication::applicationDirPath().toStdString();
  polishsim::MainWindow window(polishsim::chooseDataFolder(programFolder));
  window.show();
  return app.exec();
}
