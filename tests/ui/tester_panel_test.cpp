// SPDX-License-Identifier: GPL-3.0-or-later

// The tester panel of the figure window: the pictures of the session's surfaces, its boxes, the
// photo beside them with its blink, the PNG export.
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include "app/session_tester.h"
#include "qtsupport/canvas_image.h"
#include "tests/ui/ui_fixture.h"
#include "ui/figure_window.h"
#include "ui/tester_panel.h"

namespace polishsim::uitest {
namespace {

using Column = TesterPanel::Column;

class TesterPanelTest : public MainWindowTest {
protected:
  TesterPanel *open() {
    waitForStartup();
    window->showFigureWindow();
    FigureWindow *figure = window->figureWindow();
    EXPECT_NE(figure, nullptr);
    if (figure == nullptr) {
      return nullptr;
    }
    auto *show = figure->findChild<QPushButton *>(QStringLiteral("FigureShowTester"));
    EXPECT_NE(show, nullptr);
    QTest::mouseClick(show, Qt::LeftButton);
    auto *panel = figure->findChild<TesterPanel *>(QStringLiteral("TesterPanel"));
    EXPECT_TRUE(panel != nullptr && panel->isVisible());
    return panel;
  }
  void type(TesterPanel *panel, const char *box, const QString &text) {
    auto *edit = panel->findChild<QLineEdit *>(QString::fromLatin1(box));
    ASSERT_NE(edit, nullptr) << box;
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // The picture the core draws of a surface with the panel's defaults (grating 5 mm inside).
  QImage expected(TesterView view, const FigureHeights &h, double offset) {
    const SessionTester t = sessionTester(window->session(), offset, 100, 0.1, 0);
    return canvasImage(testerPicture(view, {&h}, t.setup, 160)).copy();
  }
};

TEST_F(TesterPanelTest, ShowsTheSurfacesAndFollowsAPolish) {
  TesterPanel *panel = open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->columns(), (std::vector<Column>{Column::Before, Column::Target}));
  EXPECT_TRUE(panel->message().isEmpty());
  const SessionTester before = sessionTester(window->session(), -5, 100, 0.1, 0);
  ASSERT_TRUE(before.surfaces.before);
  EXPECT_EQ(panel->picture(TesterView::Ronchigram, Column::Before),
            expected(TesterView::Ronchigram, *before.surfaces.before, -5));
  EXPECT_TRUE(panel->picture(TesterView::Ronchigram, Column::After).isNull());

  // 一度に: a pass, its average and the curvature change; the after column appears.
  QTest::mouseClick(control<QPushButton>(Main::Command24), Qt::LeftButton);
  EXPECT_EQ(panel->columns(), (std::vector<Column>{Column::Before, Column::After, Column::Target}));
  const SessionTester after = sessionTester(window->session(), -5, 100, 0.1, 0);
  ASSERT_TRUE(after.surfaces.after);
  EXPECT_EQ(panel->picture(TesterView::Ronchigram, Column::After),
            expected(TesterView::Ronchigram, *after.surfaces.after, -5));
  EXPECT_NE(panel->picture(TesterView::Ronchigram, Column::After),
            panel->picture(TesterView::Ronchigram, Column::Before));

  // A grating position typed in: the pictures follow it.
  type(panel, "TesterOffset", QStringLiteral("8"));
  EXPECT_EQ(panel->picture(TesterView::Ronchigram, Column::Before),
            expected(TesterView::Ronchigram, *after.surfaces.before, 8));
}

// A measured mirror is the surface before polishing, shown once; once re-polishing is off and
// the surface before is the conic again, the measured mirror gets its own column.
TEST_F(TesterPanelTest, MeasuredMirrorColumn) {
  TesterPanel *panel = open();
  ASSERT_NE(panel, nullptr);
  const QString file = data.path() + QStringLiteral("/mirror.txt");
  QFile readings(file);
  ASSERT_TRUE(readings.open(QIODevice::WriteOnly));
  readings.write("format = foucault\ndiameter = 150.876\nradius = 1216.152\nsource = moving\n"
                 "0 20.066 -1.8669\n20.066 40.894 -1.6002\n40.894 55.118 -1.1684\n"
                 "55.118 66.04 -0.6858\n66.04 75.438 -0.1651\n");
  readings.close();
  ASSERT_TRUE(window->importMeasuredMirror(file));
  ASSERT_TRUE(window->session().measuredHeights());
  EXPECT_EQ(panel->columns(), (std::vector<Column>{Column::Before, Column::Target}));
  const QImage measured = panel->picture(TesterView::Ronchigram, Column::Before);
  auto *repolish = control<QCheckBox>(Main::Check6);
  ASSERT_TRUE(repolish->isChecked());
  QTest::mouseClick(repolish, Qt::LeftButton);
  ASSERT_FALSE(ws().main.checked(Main::Check6));
  QTest::mouseClick(control<QPushButton>(Main::Command24), Qt::LeftButton);
  EXPECT_EQ(panel->columns(),
            (std::vector<Column>{Column::Before, Column::After, Column::Measured, Column::Target}));
  EXPECT_EQ(panel->picture(TesterView::Ronchigram, Column::Measured), measured);
  EXPECT_NE(panel->picture(TesterView::Ronchigram, Column::Before), measured);
}

TEST_F(TesterPanelTest, BadBoxesShowAMessageAndKeepThePictures) {
  TesterPanel *panel = open();
  ASSERT_NE(panel, nullptr);
  const QImage shown = panel->picture(TesterView::Ronchigram, Column::Before);
  for (const char *lines : {"0", "-50", "abc"}) {
    type(panel, "TesterLines", QString::fromLatin1(lines));
    EXPECT_FALSE(panel->message().isEmpty()) << lines;
    EXPECT_EQ(panel->picture(TesterView::Ronchigram, Column::Before), shown) << lines;
  }
  type(panel, "TesterLines", QStringLiteral("100"));
  EXPECT_TRUE(panel->message().isEmpty());
  // At the centre of curvature: drawn, with the note that a sphere shows one shade there.
  EXPECT_TRUE(panel->note().isEmpty());
  type(panel, "TesterOffset", QStringLiteral("0"));
  EXPECT_TRUE(panel->message().isEmpty());
  EXPECT_FALSE(panel->note().isEmpty());
}

TEST_F(TesterPanelTest, PhotoBesideThePicturesAndBlinking) {
  TesterPanel *panel = open();
  ASSERT_NE(panel, nullptr);
  QTest::mouseClick(control<QPushButton>(Main::Command24), Qt::LeftButton);
  const QString folder = data.path();
  // Not a picture, and no file: a message, nothing shown.
  QFile junk(folder + QStringLiteral("/junk.png"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not an image");
  junk.close();
  for (const QString &bad : {junk.fileName(), folder + QStringLiteral("/missing.jpg"), folder}) {
    EXPECT_FALSE(panel->loadPhoto(bad)) << bad.toStdString();
    EXPECT_FALSE(panel->photoError().isEmpty());
    EXPECT_TRUE(panel->photo().isNull());
  }
  // A photo of 600 x 450 pixels is shown at the pictures' height.
  QImage camera(600, 450, QImage::Format_RGB32);
  camera.fill(QColor(90, 120, 150));
  const QString good = folder + QStringLiteral("/test.png");
  ASSERT_TRUE(camera.save(good));
  ASSERT_TRUE(panel->loadPhoto(good)) << panel->photoError().toStdString();
  EXPECT_EQ(panel->photo().height(),
            panel->picture(TesterView::Ronchigram, Column::Before).height());
  EXPECT_EQ(panel->photo().width(), 160 * 600 / 450);
  // A bad photo afterwards leaves the good one.
  const QImage kept = panel->photo();
  EXPECT_FALSE(panel->loadPhoto(junk.fileName()));
  EXPECT_EQ(panel->photo(), kept);

  // Blinking alternates the photo with the Ronchigram after polishing.
  EXPECT_EQ(panel->photoCell(), kept);
  panel->setBlinking(true);
  EXPECT_EQ(panel->photoCell(), kept);
  panel->blinkStep();
  EXPECT_EQ(panel->photoCell(), panel->picture(TesterView::Ronchigram, Column::After));
  panel->blinkStep();
  EXPECT_EQ(panel->photoCell(), kept);
  panel->setBlinking(false);
  EXPECT_EQ(panel->photoCell(), kept);
}

TEST_F(TesterPanelTest, ExportsThePicturesAsPng) {
  TesterPanel *panel = open();
  ASSERT_NE(panel, nullptr);
  QTest::mouseClick(control<QPushButton>(Main::Command24), Qt::LeftButton);
  const QString path = data.path() + QStringLiteral("/tester.png");
  ASSERT_TRUE(panel->exportPng(path)) << panel->lastSaveError();
  const QImage png(path);
  ASSERT_FALSE(png.isNull());
  // Before, after and target side by side; the Ronchigrams above the shadowgrams.
  EXPECT_EQ(png.width(), 3 * 401 + 2 * testerGap(401));
  EXPECT_EQ(png.height(), 2 * 401 + testerGap(401));
  // A folder where the file should be: refused with the reason.
  EXPECT_FALSE(panel->exportPng(data.path()));
  EXPECT_FALSE(panel->lastSaveError().empty());
}

} // namespace
} // namespace polishsim::uitest
