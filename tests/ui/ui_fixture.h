// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

#include "ui/main_window.h"

namespace polishsim::uitest {

// Every box an operation put up, answered by the test program instead of a user.
struct DialogLog {
  std::vector<std::pair<DialogKind, QString>> boxes;
  bool yesNoAnswer = false;
  int count(DialogKind kind) const {
    int n = 0;
    for (const auto &box : boxes) {
      n += box.first == kind ? 1 : 0;
    }
    return n;
  }
};
DialogLog &dialogLog();

// The visible top-level window with that object name, nullptr when there is none; fails the
// test when there are several.
QWidget *topLevel(const QString &objectName);
int topLevelCount(const QString &objectName);

// A main window over a temporary data folder (no settings file: every box has its default).
class MainWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(data.isValid());
    dialogLog() = DialogLog{};
    window = std::make_unique<MainWindow>(data.path().toStdString());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // What the opening put up (the settings defaults may ask for things); tests see only
    // their own boxes.
    startupBoxes = std::move(dialogLog().boxes);
    dialogLog().boxes.clear();
  }
  void TearDown() override {
    window->close();
    window.reset();
    QApplication::processEvents();
  }

  Workspace &ws() { return window->session().ws(); }
  template <typename W> W *control(Main id) {
    const ControlSpec &spec = ws().main.spec(id);
    return window->findChild<W *>(
        QString::fromUtf8(spec.name.data(), static_cast<int>(spec.name.size())));
  }
  // Waits for Timer1 to finish its start-up ticks, so it does not redraw during a test.
  void waitForStartup() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->timer1()->isActive(); }, 3000));
  }

  QTemporaryDir data;
  std::unique_ptr<MainWindow> window;
  std::vector<std::pair<DialogKind, QString>> startupBoxes;
};

} // namespace polishsim::uitest
