// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/help_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QTextCursor>

#include "qtsupport/translation.h"

namespace polishsim {

QString helpTextForDisplay(std::string_view text) {
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // The box adds no line of its own after the last break, so a text ending in CR LF keeps it
  // as an empty last line.
  return s;
}

const HelpWindowLayout &helpWindow1Layout() {
  static const HelpWindowLayout layout{"help2", QT_TRANSLATE_NOOP("WindowTitle", "help"),
                                       QSize(847, 616), QRect(4, 4, 831, 600)};
  return layout;
}

const HelpWindowLayout &helpWindow2Layout() {
  static const HelpWindowLayout layout{"help21", QT_TRANSLATE_NOOP("WindowTitle", "使い方２"),
                                       QSize(798, 554), QRect(1, -1, 793, 553)};
  return layout;
}

HelpWindow::HelpWindow(const HelpWindowLayout &layout, std::string_view text, QWidget *parent,
                       std::string_view more)
    : QWidget(parent, Qt::Window), m_caption(layout.caption), m_source(text.data(), text.size()),
      m_more(more.data(), more.size()) {
  setObjectName(QString::fromLatin1(layout.name));
  setAttribute(Qt::WA_DeleteOnClose);
  resize(layout.clientSize);

  m_text = new QPlainTextEdit(this);
  m_text->setObjectName(QStringLiteral("Text1"));
  m_text->setGeometry(layout.textBox);
  QFont font(QStringLiteral("IPAGothic"), 9);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  m_text->setFont(font);
  m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_text->setReadOnly(true);
  // Read-only but still selectable and copyable, with a visible caret for the keyboard.
  m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  showText();
  m_text->setFocus();
}

void HelpWindow::showText() {
  setWindowTitle(QCoreApplication::translate(kWindowTitleContext, m_caption));
  // The English help is a text of its own in the same layout, not a line-by-line gloss.
  QString text = shownText(kHelpContext, helpTextForDisplay(m_source));
  if (!m_more.empty()) {
    text += shownText(kHelpContext, helpTextForDisplay(m_more));
  }
  m_text->setPlainText(text);
  m_text->setAccessibleName(windowTitle());
  // Caret and scroll position at the beginning.
  m_text->moveCursor(QTextCursor::Start);
  m_text->verticalScrollBar()->setValue(0);
  m_text->horizontalScrollBar()->setValue(0);
}

void HelpWindow::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange && m_text != nullptr) {
    showText();
  }
}

} // namespace polishsim
