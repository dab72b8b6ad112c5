// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLabel>
#include <QWidget>
#include <string>

namespace polishsim {

// The scratch window "temp" (Form1): one label Label1 holding a whole multi-line table, in a
// scroll area so a long table can be read. Deleted when closed.
class ScratchWindow : public QWidget {
  Q_OBJECT
public:
  explicit ScratchWindow(QWidget *parent = nullptr);

  // Shows the table (CR LF line ends); nothing happens when it is already shown.
  void setTable(const std::string &text);
  QLabel *label() const { return m_label; }

protected:
  void changeEvent(QEvent *event) override;

private:
  void showTable();

  QLabel *m_label = nullptr;
  std::string m_shown;
};

} // namespace polishsim
