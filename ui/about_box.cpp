// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/about_box.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QWidget>

#include "polishsim_version.h"
#include "ui/application_icon.h"
#include "ui/qt_ui_services.h"

namespace polishsim {
namespace {

// Supplies the About text and the menu entry that shows it. Triggering the entry hands the text to
// the dialog hook when one is set, and otherwise opens a message box. The text is translated at
// each call, so the box opens in the current language, while the menu entry keeps its caption
// until an event filter renews it.
QString aboutCaption() {
  return QCoreApplication::translate("AboutBox", "このプログラムについて…");
}

// Gives the entry its caption again when the language shown changes.
class CaptionFollower : public QObject {
public:
  // Being a child of the menu, the filter is deleted along with it.
  CaptionFollower(QMenu *menu, QAction *action) : QObject(menu), m_action(action) {}

  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::LanguageChange) {
      m_action->setText(aboutCaption());
    }
    // The base returns false, so the menu still handles the event itself.
    return QObject::eventFilter(watched, event);
  }

private:
  QAction *m_action;
};

} // namespace

QString aboutText() {
  return QCoreApplication::translate(
             "AboutBox",
             "<p><b>polishsim %1</b></p>"
             "<p>望遠鏡の反射鏡の研磨シミュレータ</p>"
             "<p>このプログラムはフリーソフトウェアです。GNU 一般公衆利用許諾書（GNU General "
             "Public License）バージョン 3、または（お好みで）それ以降のバージョンの条件の下で"
             "再配布・改変できます（GPL-3.0-or-later）。無保証です。</p>"
             "<p>Qt %2</p>")
      .arg(QString::fromUtf8(kProgramVersion), QString::fromUtf8(qVersion()));
}

void addAboutAction(QMenu *menu, QWidget *parent) {
  QAction *about = menu->addAction(aboutCaption());
  about->setObjectName(QStringLiteral("ShowAbout"));
  // With parent as the context object, the connection ends when parent is destroyed, so the
  // captured pointer is not used after that.
  QObject::connect(about, &QAction::triggered, parent, [parent] {
    if (currentDialogHook()) {
      currentDialogHook()(DialogKind::Notice, aboutText());
      return;
    }
    // Non-modal: the simulation stays at hand while the box is open.
    auto *box = new QMessageBox(QMessageBox::NoIcon,
                                QCoreApplication::translate("AboutBox", "polishsim について"),
                                aboutText(), QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("AboutBox"));
    box->setIconPixmap(applicationIcon().pixmap(64, 64));
    box->setTextFormat(Qt::RichText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
  });
  menu->installEventFilter(new CaptionFollower(menu, about));
}

} // namespace polishsim
