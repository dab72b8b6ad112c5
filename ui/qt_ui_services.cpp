#include "ui/qt_ui_services.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "qtsupport/translation.h"
#include "ui/main_window.h"

namespace polishsim {
namespace {

DialogHook &dialogHook() {
  static DialogHook hook;
  return hook;
}

SaveFileHook &saveFileHook() {
  static SaveFileHook hook;
  return hook;
}

} // namespace

void setDialogHook(DialogHook hook) { dialogHook() = std::move(hook); }
void setSaveFileHook(SaveFileHook hook) { saveFileHook() = std::move(hook); }

QString askSaveFileName(QWidget *parent, const QString &caption, const QString &folder,
                        const QString &filter) {
  if (saveFileHook()) {
    return saveFileHook()(caption, folder, filter);
  }
  return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

QWidget *QtUiServices::dialogParent() const {
  // A box raised from the stroke window belongs over the stroke window.
  QWidget *active = QApplication::activeWindow();
  return active != nullptr ? active : static_cast<QWidget *>(&m_window);
}

// The core's messages and its question are shown in the current language.
void QtUiServices::message(std::string_view text) {
  m_window.refreshCanvases();
  const QString shown = shownMessage(text);
  if (dialogHook()) {
    dialogHook()(DialogKind::Message, shown);
    return;
  }
  operationDone();
  QMessageBox::information(dialogParent(), m_window.windowTitle(), shown);
}

bool QtUiServices::askYesNo(std::string_view text) {
  m_window.refreshCanvases();
  const QString shown = shownMessage(text, kQuestionContext);
  if (dialogHook()) {
    return dialogHook()(DialogKind::YesNo, shown);
  }
  operationDone();
  return QMessageBox::question(dialogParent(), m_window.windowTitle(), shown,
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtUiServices::notice(std::string_view text) {
  const QString shown = shownMessage(text);
  if (dialogHook()) {
    dialogHook()(DialogKind::Notice, shown);
    return;
  }
  // A box that does not hold up the operation; it goes away when the user dismisses it.
  auto *box = new QMessageBox(QMessageBox::Information, m_window.windowTitle(), shown,
                              QMessageBox::Ok, dialogParent());
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
}

void QtUiServices::pump() {
  // Long operations keep the thread; about 30 times a second the windows repaint, with user
  // input held back until the operation is over.
  if (m_sincePaint.isValid() && m_sincePaint.elapsed() < 33) {
    return;
  }
  if (!m_busyCursor) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_busyCursor = true;
  }
  m_window.refreshCanvases();
  ++m_pumpDepth;
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  --m_pumpDepth;
  m_sincePaint.start();
}

void QtUiServices::operationDone() {
  if (m_busyCursor) {
    QApplication::restoreOverrideCursor();
    m_busyCursor = false;
  }
  m_sincePaint.invalidate();
}

void QtUiServices::showWindow(WindowId id) { m_window.showSecondary(id); }
void QtUiServices::closeWindow(WindowId id) { m_window.closeSecondary(id); }

} // namespace polishsim
