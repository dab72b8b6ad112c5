// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSettings>
#include <QTemporaryDir>

#include "qtsupport/translation.h"

namespace polishsim::testsupport {

// The user's preferences (the language chosen in the canvas menu) of one test process, kept in a
// folder of its own: tests that run side by side never read each other's choice, and none
// touches the preferences of the user who runs them. Create it in main, before the
// preferences are read.
class PrivatePreferences {
public:
  PrivatePreferences() {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
    setPreferencesFolder(m_folder.path());
  }
  ~PrivatePreferences() { setPreferencesFolder({}); }
  PrivatePreferences(const PrivatePreferences &) = delete;
  PrivatePreferences &operator=(const PrivatePreferences &) = delete;

  QString folder() const { return m_folder.path(); }

private:
  QTemporaryDir m_folder;
};

} // namespace polishsim::testsupport
