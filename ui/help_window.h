// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPlainTextEdit>
#include <QWidget>
#include <string>
#include <string_view>

namespace polishsim {

// Where a help window and its text box go, in client pixels.
struct HelpWindowLayout {
  const char *name;
  const char *caption;
  QSize clientSize;
  QRect textBox;
};

// A read-only help window: one multi-line text box (selectable, vertical scroll bar only, no
// wrapping) in "IPAGothic" 9 pt, whose columns align because a full-width character there is
// exactly two half-width cells. Deleted when closed.
class HelpWindow : public QWidget {
  Q_OBJECT
public:
  // `more` follows the text, translated on its own (the help of the newer windows).
  HelpWindow(const HelpWindowLayout &layout, std::string_view text, QWidget *parent = nullptr,
             std::string_view more = {});

  QPlainTextEdit *textBox() const { return m_text; }

protected:
  // Shows the help again in the new language.
  void changeEvent(QEvent *event) override;

private:
  void showText();

  const char *m_caption;
  std::string m_source;
  std::string m_more;
  QPlainTextEdit *m_text = nullptr;
};

// The help text with its CR LF line ends turned into the text box's line breaks.
QString helpTextForDisplay(std::string_view text);

// The layouts of the two help windows, help2 and help21.
const HelpWindowLayout &helpWindow1Layout();
const HelpWindowLayout &helpWindow2Layout();

} // namespace polishsim
