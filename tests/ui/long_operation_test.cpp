// SPDX-License-Identifier: GPL-3.0-or-later

// Input while an operation runs and lets the window repaint: clicks and keys wait for its end,
// Esc asks it to stop, and closing the window asks whether to stop and close.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/ui/ui_fixture.h"

namespace polishsim::uitest {
namespace {

class LongOperation : public MainWindowTest {
protected:
  // Command22 runs a long operation of `steps` repaints that stops when asked; Command9 only
  // notes that it ran.
  void SetUp() override {
    MainWindowTest::SetUp();
    waitForStartup();
    ws().main.setHandler(Main::Command22, [this] {
      log.emplace_back("start");
      ws().progressStart(steps);
      for (int i = 0; i < steps; ++i) {
        if (duringStep) {
          duringStep(i);
        }
        ws().progressValue(i);
        if (ws().ui.stopRequested()) {
          log.emplace_back("stopped");
          break;
        }
        QTest::qSleep(40);
      }
      ws().progressHide();
      log.emplace_back("end");
    });
    ws().main.setHandler(Main::Command9, [this] { log.emplace_back("clear"); });
  }

  // A left click on a control, queued as the window system would deliver it.
  void postClick(Main id) {
    QWidget *button = control<QPushButton>(id);
    QWindow *handle = window->windowHandle();
    const QPoint global = button->mapToGlobal(button->rect().center());
    const QPointF local = handle->mapFromGlobal(global);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QCoreApplication::postEvent(
          handle, new QMouseEvent(type, local, QPointF(global), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                  Qt::NoModifier));
    }
  }

  void postKey(int key) {
    QCoreApplication::postEvent(window->windowHandle(),
                                new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(window->windowHandle(),
                                new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
  }

  int steps = 8;
  std::function<void(int)> duringStep;
  std::vector<std::string> log;
};

TEST_F(LongOperation, AButtonClickedMeanwhileRunsAfterTheOperation) {
  duringStep = [this](int i) {
    if (i == 1) {
      postClick(Main::Command9);
    }
  };
  QTest::mouseClick(control<QPushButton>(Main::Command22), Qt::LeftButton);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "end"}));
  QTest::qWait(50);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "end", "clear"}));
}

// A key typed meanwhile reaches the window after the operation: R raises the tool radius only
// then.
TEST_F(LongOperation, AKeyTypedMeanwhileActsAfterTheOperation) {
  ws().main.setChecked(Main::Check8, true);
  ws().main.setText(Main::Text17, "0.30");
  std::string radiusAtTheEnd;
  duringStep = [this, &radiusAtTheEnd](int i) {
    if (i == 1) {
      postKey(Qt::Key_R);
    }
    radiusAtTheEnd = ws().main.text(Main::Text17);
  };
  QTest::mouseClick(control<QPushButton>(Main::Command22), Qt::LeftButton);
  EXPECT_EQ(radiusAtTheEnd, "0.30");
  EXPECT_EQ(log, (std::vector<std::string>{"start", "end"}));
  QTest::qWait(50);
  EXPECT_NEAR(ws().main.number(Main::Text17), 0.35, 1e-12) << ws().main.text(Main::Text17);
}

TEST_F(LongOperation, EscapeAsksTheOperationToStop) {
  duringStep = [this](int i) {
    if (i == 1) {
      postKey(Qt::Key_Escape);
    }
  };
  QTest::mouseClick(control<QPushButton>(Main::Command22), Qt::LeftButton);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "stopped", "end"}));
  // The next operation is not stopped by the old request.
  log.clear();
  duringStep = nullptr;
  steps = 2;
  QTest::mouseClick(control<QPushButton>(Main::Command22), Qt::LeftButton);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "end"}));
}

TEST_F(LongOperation, ClosingAsksToStopAndClosesOnceStopped) {
  for (const bool answer : {false, true}) {
    SCOPED_TRACE(answer);
    log.clear();
    dialogLog().boxes.clear();
    dialogLog().yesNoAnswer = answer;
    duringStep = [this](int i) {
      if (i == 1) {
        QCoreApplication::postEvent(window.get(), new QCloseEvent());
      }
    };
    QTest::mouseClick(control<QPushButton>(Main::Command22), Qt::LeftButton);
    ASSERT_EQ(dialogLog().count(DialogKind::YesNo), 1);
    EXPECT_EQ(dialogLog().boxes[0].second.toStdString(), kStopAndCloseQuestion);
    QTest::qWait(50);
    if (answer) {
      EXPECT_EQ(log, (std::vector<std::string>{"start", "stopped", "end"}));
      EXPECT_FALSE(window->isVisible());
    } else {
      EXPECT_EQ(log, (std::vector<std::string>{"start", "end"}));
      EXPECT_TRUE(window->isVisible());
    }
  }
}

} // namespace
} // namespace polishsim::uitest
