// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/scratch_window.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "qtsupport/translation.h"

namespace polishsim {

// Shows a table of text in a scrollable label and can redo that text when the interface language
// changes. The table passed to setTable is kept untouched in m_shown, and showTable derives the
// label's text from it. A language change runs showTable again through changeEvent, so the caller
// need not supply the table twice.
ScratchWindow::ScratchWindow(QWidget *parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("temp"));
  setAttribute(Qt::WA_DeleteOnClose);
  resize(486, 588);

  auto *area = new QScrollArea(this);
  area->setObjectName(QStringLiteral("Form1Scroll"));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  m_label = new QLabel(QStringLiteral("Label1"));
  m_label->setObjectName(QStringLiteral("Label1"));
  m_label->setFont(QFont(QStringLiteral("IPAGothic"), 9));
  m_label->setTextFormat(Qt::PlainText);
  m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_label->setContentsMargins(16, 16, 16, 16);
  area->setWidget(m_label);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(area);
}

void ScratchWindow::setTable(const std::string &text) {
  // Compares with the untranslated text, since the label may hold a translation. An empty first
  // table also matches, and the label keeps its initial text.
  if (text == m_shown) {
    return;
  }
  m_shown = text;
  showTable();
}

// Starts from m_shown and not from the label, so switching back to Japanese brings the original
// wording back.
void ScratchWindow::showTable() {
  QString s = QString::fromStdString(m_shown);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (currentLanguage() != Language::Japanese) {
    // Line by line: the tables' notes ("円内") are fixed texts among the figures.
    QStringList lines = s.split(QLatin1Char('\n'));
    for (QString &line : lines) {
      line = shownMessage(line.toStdString(), "Table");
    }
    s = lines.join(QLatin1Char('\n'));
  }
  m_label->setText(s);
}

void ScratchWindow::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // Without a stored table there is nothing to translate, and the label is left as it is.
  if (event->type() == QEvent::LanguageChange && m_label != nullptr && !m_shown.empty()) {
    showTable();
  }
}

} // namespace polishsim
