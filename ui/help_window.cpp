// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/help_window.h"

#include <QScrollBar>
#include <QTextCursor>

namespace polishsim {

QString helpTextForDisplay(std::string_view text) {
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // The box adds no line of its own after the last break, so a text ending in CR LF keeps it
  // as an empty last line.
  return s;
}

const HelpWindowLayout &helpWindow1Layout() {
  static const HelpWindowLayout layout{"help2", "help", QSize(847, 616), QRect(4, 4, 831, 600)};
  return layout;
}

const HelpWindowLayout &helpWindow2Layout() {
  static const HelpWindowLayout layout{"help21", "使い方２", QSize(798, 554),
                                       QRect(1, -1, 793, 553)};
  return layout;
}

HelpWindow::HelpWindow(const HelpWindowLayout &layout, std::string_view text, QWidget *parent)
    : QWidget(parent, Qt::Window) {
  setObjectName(QString::fromLatin1(layout.name));
  setWindowTitle(QString::fromUtf8(layout.caption));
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
  m_text->setPlainText(helpTextForDisplay(text));

  // Caret and scroll position at the beginning.
  m_text->moveCursor(QTextCursor::Start);
  m_text->verticalScrollBar()->setValue(0);
  m_text->horizontalScrollBar()->setValue(0);
  m_text->setFocus();
}

} // namespace polishsim
