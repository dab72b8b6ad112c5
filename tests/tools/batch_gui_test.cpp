// SPDX-License-Identifier: GPL-3.0-or-later

// The window and the batch tool, given the same settings, print the same curvature graph and
// show the same canvas.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

#include "qtsupport/canvas_image.h"
#include "tests/support/shell_quote.h"
#include "ui/main_window.h"
#include "ui/qt_ui_services.h"

namespace polishsim {
namespace {

// Drives the real window and the batch tool with identical settings and requires the same
// curvature labels, messages and canvas pixels from both. The window side runs inside this
// process, where the hook installed by main collects dialog texts in a list shared by all cases;
// the batch side runs as a child process and is read back from summary.json and canvas.png. The
// window's results are copied before it is destroyed, and then compared with the files.
std::vector<std::string> &boxes() {
  static std::vector<std::string> list;
  return list;
}

struct Case {
  const char *name;
  const char *settings;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in place of
// the raw bytes of the struct.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class WindowAndBatch : public ::testing::TestWithParam<Case> {};

TEST_P(WindowAndBatch, SameCurvatureLabelsMessagesAndCanvas) {
  // Separate folders, so nothing that one side writes can reach the other.
  QTemporaryDir windowData;
  QTemporaryDir batchData;
  ASSERT_TRUE(windowData.isValid() && batchData.isValid());
  const std::string ini = std::string("[OLKU]\r\n") + GetParam().settings;
  for (const QTemporaryDir *dir : {&windowData, &batchData}) {
    std::ofstream(dir->filePath("olku.ini").toStdString(), std::ios::binary) << ini;
  }

  // The window: opened on the settings, Timer1's start-up done, then "一度に" clicked.
  boxes().clear();
  auto window = std::make_unique<MainWindow>(windowData.path().toStdString());
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  Workspace &ws = window->session().ws();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ws.main.enabled(Main::Timer1); }, 5000));
  // Only the graph of the click counts, as in the batch run.
  std::vector<std::string> &graphLabels = window->session().surfaceState().curvatureLabels;
  graphLabels.clear();
  auto *button = window->findChild<QPushButton *>(QStringLiteral("Command24"));
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  QApplication::processEvents();
  const std::vector<std::string> windowLabels = graphLabels;
  const QImage windowCanvas = canvasImage(std::as_const(ws.canvas));
  // copy gives the image its own pixels, so it stays valid after the window and its canvas are
  // gone.
  const QImage windowCopy = windowCanvas.copy();
  const std::vector<std::string> windowBoxes = boxes();
  window->close();
  window.reset();

  // The batch tool on the same settings.
  const std::string out = batchData.filePath("out").toStdString();
  ASSERT_EQ(test_support::runCommand(test_support::commandLine(
                POLISHSIM_BATCH,
                {"--settings", batchData.filePath("olku.ini").toStdString(), "--out", out})),
            0);
  QFile file(QString::fromStdString(out + "/summary.json"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject summary = QJsonDocument::fromJson(file.readAll()).object();
  std::vector<std::string> batchLabels;
  for (const auto &v : summary["curvatureLabels"].toArray()) {
    batchLabels.push_back(v.toString().toStdString());
  }
  std::vector<std::string> batchMessages;
  for (const auto &v : summary["messages"].toArray()) {
    batchMessages.push_back(v.toString().toStdString());
  }

  // Guards against a hollow match, as two empty lists would also be equal.
  ASSERT_EQ(windowLabels.size(), 9u);
  EXPECT_EQ(batchLabels, windowLabels);
  EXPECT_EQ(batchMessages, windowBoxes);
  const QImage batchCanvas(QString::fromStdString(out + "/canvas.png"));
  ASSERT_EQ(batchCanvas.size(), windowCopy.size());
  int differing = 0;
  for (int y = 0; y < windowCopy.height(); ++y) {
    for (int x = 0; x < windowCopy.width(); ++x) {
      // The mask drops the alpha byte: 0xff102030 and 0x00102030 count as equal. Each differing
      // pixel adds 1.
      differing += (batchCanvas.pixel(x, y) & 0xffffffu) != (windowCopy.pixel(x, y) & 0xffffffu);
    }
  }
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, WindowAndBatch,
    ::testing::Values(Case{"Defaults", ""},
                      Case{"TotRelative", "TL=0.40\r\nMT_FLG=0\r\nRA_FLG=0\r\nRP_FLG=0\r\n"},
                      Case{"SphereNoPressure", "EPS=1\r\nPP_FLG=0\r\nXL=0.10\r\nOX=0.05\r\n"
                                               "RP_FLG=0\r\nFNO=4.00\r\n"}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
} // namespace polishsim

int main(int argc, char *argv[]) {
  // Also when run without a display (the test listing before ctest runs): the offscreen platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  // Installed before any test runs. Dialogs of the kind Notice are left out of the list that is
  // compared with the batch messages.
  polishsim::setDialogHook([](polishsim::DialogKind kind, const QString &text) {
    if (kind != polishsim::DialogKind::Notice) {
      polishsim::boxes().push_back(text.toStdString());
    }
    return false;
  });
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
