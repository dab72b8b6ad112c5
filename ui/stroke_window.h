// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>
#include <functional>

#include "app/session.h"
#include "ui/canvas_widget.h"
#include "ui/form_binder.h"

namespace polishsim {

// The stroke-definition window "ストローク定義": the session's stroke form and the stroke canvas,
// whose mouse presses and moves go to the stroke window's operations. Created when shown and
// deleted when closed; closing it with the frame's button tells the session.
class StrokeWindow : public QWidget {
  Q_OBJECT
public:
  StrokeWindow(Session &session, std::function<void()> afterAction, QWidget *parent = nullptr);
  ~StrokeWindow() override;

  CanvasWidget *canvasWidget() const { return m_canvas; }
  void refreshCanvas();
  // Closes the window on the session's behalf (the session already knows).
  void closeFromSession();

protected:
  void closeEvent(QCloseEvent *event) override;
  // Captions and title in the new language.
  void changeEvent(QEvent *event) override;

private:
  Session &m_session;
  std::function<void()> m_afterAction;
  FormBinder *m_binder = nullptr;
  CanvasWidget *m_canvas = nullptr;
  bool m_closingFromSession = false;
};

} // namespace polishsim
