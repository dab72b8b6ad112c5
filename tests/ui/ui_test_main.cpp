// SPDX-License-Identifier: GPL-3.0-or-later

// GUI tests: one QApplication for the whole program; boxes are answered from the dialog log.
#include <QApplication>
#include <gtest/gtest.h>

#include "tests/support/private_preferences.h"
#include "tests/ui/ui_fixture.h"

namespace polishsim::uitest {

DialogLog &dialogLog() {
  static DialogLog log;
  return log;
}

int topLevelCount(const QString &objectName) {
  int n = 0;
  for (QWidget *w : QApplication::topLevelWidgets()) {
    if (w->objectName() == objectName && w->isVisible()) {
      ++n;
    }
  }
  return n;
}

QWidget *topLevel(const QString &objectName) {
  QWidget *found = nullptr;
  for (QWidget *w : QApplication::topLevelWidgets()) {
    if (w->objectName() == objectName && w->isVisible()) {
      EXPECT_EQ(found, nullptr) << "several windows named " << objectName.toStdString();
      found = w;
    }
  }
  return found;
}

} // namespace polishsim::uitest

int main(int argc, char *argv[]) {
  // Also when run without a display (the test listing at build time): the offscreen platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  const polishsim::testsupport::PrivatePreferences preferences;
  polishsim::setDialogHook([](polishsim::DialogKind kind, const QString &text) {
    polishsim::uitest::dialogLog().boxes.emplace_back(kind, text);
    return polishsim::uitest::dialogLog().yesNoAnswer;
  });
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
