// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/measured_import_dialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFont>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/measured_help.h"

namespace polishsim {
namespace {

OpenFileHook &openFileHook() {
  static OpenFileHook hook;
  return hook;
}

} // namespace

void setOpenFileHook(OpenFileHook hook) { openFileHook() = std::move(hook); }

QString askMeasuredMirrorFile(QWidget *parent, const QString &folder) {
  const QString caption = QCoreApplication::translate("MeasuredImport", "測定した鏡を読みこむ");
  if (openFileHook()) {
    return openFileHook()(caption, folder);
  }
  return QFileDialog::getOpenFileName(
      parent, caption, folder,
      QCoreApplication::translate("MeasuredImport", "測定データ (*.txt *.csv *.dat)") +
          QStringLiteral(";;") +
          QCoreApplication::translate("MeasuredImport", "すべてのファイル (*)"));
}

void showMeasuredImportHelp(QWidget *parent) {
  auto *dialog = new QDialog(parent);
  dialog->setObjectName(QStringLiteral("MeasuredImportHelp"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QCoreApplication::translate("MeasuredImport", "測定データの書き方"));
  auto *layout = new QVBoxLayout(dialog);
  auto *text = new QPlainTextEdit(dialog);
  text->setReadOnly(true);
  const std::string_view help = measuredImportHelp();
  // The help is Japanese in the core; its English form comes from the translation file.
  const QByteArray source(help.data(), static_cast<qsizetype>(help.size()));
  text->setPlainText(QCoreApplication::translate("MeasuredImport", source.constData()));
  text->setMinimumSize(640, 520);
  layout->addWidget(text);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
  layout->addWidget(buttons);
  dialog->show();
}

} // namespace polishsim
