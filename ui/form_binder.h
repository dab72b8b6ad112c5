#pragma once

#include <QObject>
#include <QWidget>
#include <vector>

#include "common/form.h"

namespace polishsim {

// Creates one widget per control of a form on a parent widget (objectName = the control's
// name, at its place), forwards user actions to the form and mirrors the form's state back
// onto the widgets under a QSignalBlocker, so no handler ever runs twice.
class FormBinder : public QObject {
  Q_OBJECT
public:
  FormBinder(Form& form, QWidget* parent, double fontPointSize);
  ~FormBinder() override;

  QWidget* widget(int id) const { return m_widgets[static_cast<std::size_t>(id)]; }
  // Places an externally made widget (the canvas) for a control.
  void adopt(int id, QWidget* widget);
  // Called after every forwarded user action (the window repaints its canvas).
  std::function<void()> afterAction;

private:
  void create(int id, QWidget* parent, double fontPointSize);
  void apply(int id);
  void done();

  Form& m_form;
  std::vector<QWidget*> m_widgets;
};

} // namespace polishsim
