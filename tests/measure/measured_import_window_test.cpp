// SPDX-License-Identifier: GPL-3.0-or-later

// The import in the window: the button beside 面ロード opens the file dialog and brings the
// measured mirror in through the session; its right-click menu shows how to write the file.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include "figure/figure_analysis.h"
#include "measure/measured_reduction.h"
#include "qtsupport/translation.h"
#include "tests/ui/ui_fixture.h"
#include "ui/figure_window.h"
#include "ui/measured_import_dialog.h"

namespace polishsim {
namespace {

using uitest::dialogLog;
using uitest::MainWindowTest;

class ImportWindow : public MainWindowTest {
protected:
  void TearDown() override {
    setOpenFileHook({});
    MainWindowTest::TearDown();
  }
  void answerWith(const QString &path) {
    setOpenFileHook([this, path](const QString &, const QString &folder) {
      startedIn = folder;
      return path;
    });
  }
  QPushButton *button() const {
    return window->findChild<QPushButton *>(QStringLiteral("ImportMeasured"));
  }
  QAction *helpEntry() const {
    return window->findChild<QAction *>(QStringLiteral("MeasuredImportHelpAction"));
  }
  static QString sample(const char *name) {
    return QString::fromUtf8(POLISHSIM_EXAMPLES) + QLatin1Char('/') + QString::fromUtf8(name);
  }
  QString startedIn;
};

TEST_F(ImportWindow, TheButtonBesideSurfaceLoadImportsReadingsWithRepolishingOn) {
  waitForStartup();
  QPushButton *b = button();
  ASSERT_NE(b, nullptr);
  auto *load = control<QAbstractButton>(Main::Command34);
  ASSERT_NE(load, nullptr);
  // In free space just left of 面ロード, overlapping no control of the window.
  EXPECT_LT(b->geometry().right(), load->geometry().left());
  EXPECT_LT(std::abs(b->geometry().center().y() - load->geometry().center().y()), 15);
  for (QWidget *w : b->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
    if (w != b && w->isVisible()) {
      EXPECT_FALSE(w->geometry().intersects(b->geometry())) << w->objectName().toStdString();
    }
  }

  const QString file = sample("foucault-150-f4.txt");
  answerWith(file);
  dialogLog().boxes.clear();
  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(dialogLog().boxes.size(), 0u);
  EXPECT_EQ(startedIn, QString::fromStdString(ws().dataFolder.string()));
  const SurfaceReduction expected = importMeasuredFile(file.toStdString());
  ASSERT_TRUE(expected.surface);
  for (int n = 0; n <= 101; ++n) {
    EXPECT_EQ(ws().profile.baseSurface[n], expected.surface->heights[std::size_t(n)]) << n;
  }
  EXPECT_TRUE(control<QCheckBox>(Main::Check6)->isChecked());
  EXPECT_EQ(control<QLineEdit>(Main::Text22)->text(), QStringLiteral("4.03030303"));
  // The figure window opens on the measured mirror.
  ASSERT_NE(window->figureWindow(), nullptr);
  EXPECT_TRUE(window->figureWindow()->isVisible());
  ASSERT_TRUE(window->figureWindow()->report().before);
  EXPECT_DOUBLE_EQ(window->figureWindow()->report().inputs.diameter, 150.876);

  // The next dialog starts in the folder of the file.
  answerWith(QString());
  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(startedIn, QString::fromUtf8(POLISHSIM_EXAMPLES));
}

TEST_F(ImportWindow, ZernikeTermsImportAndABadFileChangesNothing) {
  waitForStartup();
  answerWith(sample("zernike-250-f4.5.txt"));
  QTest::mouseClick(button(), Qt::LeftButton);
  EXPECT_EQ(dialogLog().boxes.size(), 0u);
  EXPECT_EQ(control<QLineEdit>(Main::Text22)->text(), QStringLiteral("4.5"));
  const SurfaceProfile before = ws().profile;

  const QString bad = data.filePath(QStringLiteral("bad.txt"));
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("format = foucault\ndiameter = 200\nradius = 2000\nsource = moving\n0 50 0.1\n");
  f.close();
  window->figureWindow()->close();
  answerWith(bad);
  QTest::mouseClick(button(), Qt::LeftButton);
  ASSERT_EQ(dialogLog().count(DialogKind::Message), 1);
  EXPECT_TRUE(dialogLog().boxes[0].second.contains(QStringLiteral("ゾーンが 1 つしかありません")));
  for (int n = -101; n <= 101; ++n) {
    EXPECT_EQ(ws().profile.baseSurface[n], before.baseSurface[n]) << n;
  }
  EXPECT_EQ(control<QLineEdit>(Main::Text22)->text(), QStringLiteral("4.5"));
  // A refused file does not bring the figure window back.
  EXPECT_TRUE(window->figureWindow() == nullptr || !window->figureWindow()->isVisible());

  // Cancelled: nothing at all.
  dialogLog().boxes.clear();
  answerWith(QString());
  QTest::mouseClick(button(), Qt::LeftButton);
  EXPECT_EQ(dialogLog().boxes.size(), 0u);
}

TEST_F(ImportWindow, TheButtonsMenuShowsHowToWriteTheFile) {
  ASSERT_NE(helpEntry(), nullptr);
  helpEntry()->trigger();
  auto *help = window->findChild<QDialog *>(QStringLiteral("MeasuredImportHelp"));
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  auto *text = help->findChild<QPlainTextEdit *>();
  ASSERT_NE(text, nullptr);
  // What a mirror maker needs to know about the zone radius and the edge.
  EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("わずかに補正不足")));
  EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("ふちのダレを見ません")));
  help->close();
}

// The figure window's own entry: its numbers before polishing become the measured mirror's,
// in the mirror's own size, and a polish with the default stroke shows the prediction beside.
TEST_F(ImportWindow, TheFigureWindowImportsAndShowsTheMeasuredBeforeAndThePredictedAfter) {
  waitForStartup();
  window->showFigureWindow();
  FigureWindow *figure = window->figureWindow();
  ASSERT_NE(figure, nullptr);
  auto *import = figure->findChild<QPushButton *>(QStringLiteral("FigureImport"));
  ASSERT_NE(import, nullptr);
  ASSERT_TRUE(import->isEnabled());
  const QString file = sample("foucault-150-f4.txt");
  answerWith(file);
  dialogLog().boxes.clear();
  QTest::mouseClick(import, Qt::LeftButton);
  EXPECT_EQ(dialogLog().boxes.size(), 0u);
  const SurfaceReduction expected = importMeasuredFile(file.toStdString());
  ASSERT_TRUE(expected.surface);
  FigureHeights heights{};
  for (std::size_t n = 0; n < heights.size(); ++n) {
    heights[n] = expected.surface->heights[n];
  }
  FigureInputs in;
  in.diameter = 150.876;
  in.fNumber = 4.03030303;
  const SurfaceFigure own = analyseFigure(heights, in);
  const FigureReport &shown = figure->report();
  ASSERT_FALSE(shown.problem) << *shown.problem;
  EXPECT_DOUBLE_EQ(shown.inputs.diameter, 150.876);
  ASSERT_TRUE(shown.before);
  EXPECT_NEAR(shown.before->rmsNm, own.rmsNm, 1e-9);
  EXPECT_NEAR(shown.before->pvNm, own.pvNm, 1e-9);
  EXPECT_NEAR(shown.before->strehl, own.strehl, 1e-12);
  EXPECT_GT(own.rmsNm, 10);

  ws().main.click(Main::Command24);
  ASSERT_TRUE(figure->report().after);
  EXPECT_NEAR(figure->report().before->rmsNm, own.rmsNm, 1e-9);
  EXPECT_NE(figure->report().after->rmsNm, own.rmsNm);
  figure->close();
}

// In English the entries and the help speak the mirror maker's English, after a switch of
// language at run time too.
TEST_F(ImportWindow, TheEntriesFollowTheLanguage) {
  window->showFigureWindow();
  installLanguage(Language::English);
  QApplication::processEvents();
  EXPECT_EQ(button()->text(), QStringLiteral("Import"));
  EXPECT_EQ(helpEntry()->text(), QStringLiteral("Import file format…"));
  auto *import = window->figureWindow()->findChild<QPushButton *>(QStringLiteral("FigureImport"));
  ASSERT_NE(import, nullptr);
  EXPECT_EQ(import->text(), QStringLiteral("Import…"));
  helpEntry()->trigger();
  auto *help = window->findChild<QDialog *>(QStringLiteral("MeasuredImportHelp"));
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->findChild<QPlainTextEdit *>()->toPlainText().startsWith(
      QStringLiteral("Importing a measured mirror")));
  help->close();
  installLanguage(Language::Japanese);
  QApplication::processEvents();
  EXPECT_EQ(button()->text(), QStringLiteral("測定読込"));
  window->figureWindow()->close();
}

} // namespace
} // namespace polishsim
