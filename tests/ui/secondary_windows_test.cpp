// SPDX-License-Identifier: GPL-3.0-or-later

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWindow>

#include "app/help_texts.h"
#include "tests/ui/ui_fixture.h"
#include "ui/help_window.h"
#include "ui/scratch_window.h"
#include "ui/stroke_window.h"

namespace polishsim::uitest {
namespace {

class StrokeWindowTest : public MainWindowTest {
protected:
  StrokeWindow *openFromCommand14() {
    QTest::mouseClick(control<QPushButton>(Main::Command14), Qt::LeftButton);
    return qobject_cast<StrokeWindow *>(topLevel(QStringLiteral("STROKE")));
  }
  QString countLabel(StrokeWindow *stroke) {
    return stroke->findChild<QLabel *>(QStringLiteral("Label2"))->text();
  }
};

TEST_F(StrokeWindowTest, OpensFromCommand14WithItsControlsAndCanvas) {
  waitForStartup();
  StrokeWindow *stroke = openFromCommand14();
  ASSERT_NE(stroke, nullptr);
  EXPECT_EQ(stroke->windowTitle(), QStringLiteral("ストローク定義"));
  EXPECT_EQ(stroke->size(), QSize(512, 542));
  EXPECT_EQ(stroke, window->strokeWindow());
  auto *canvas = stroke->findChild<CanvasWidget *>(QStringLiteral("Picture1"));
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(QRect(canvas->mapTo(stroke, QPoint(0, 0)), canvas->size()), QRect(3, 34, 506, 506));
  const Form &form = ws().stroke;
  for (std::size_t i = 0; i < form.count(); ++i) {
    const ControlSpec &spec = form.spec(static_cast<int>(i));
    SCOPED_TRACE(std::string(spec.name));
    auto *w = stroke->findChild<QWidget *>(
        QString::fromUtf8(spec.name.data(), static_cast<int>(spec.name.size())));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->mapTo(stroke, QPoint(0, 0)), QPoint(spec.x, spec.y));
    EXPECT_EQ(w->visibleRegion().isEmpty(), spec.beyond);
  }
  EXPECT_EQ(stroke->findChild<QLineEdit *>(QStringLiteral("Text2"))->text(),
            QString::fromStdString(form.text(StrokeCtl::Text2)));
  EXPECT_EQ(countLabel(stroke), QStringLiteral("空"));
}

TEST_F(StrokeWindowTest, CanvasClicksAddPointsToThePath) {
  waitForStartup();
  StrokeWindow *stroke = openFromCommand14();
  ASSERT_NE(stroke, nullptr);
  CanvasWidget *canvas = stroke->canvasWidget();
  QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(250, 250));
  EXPECT_EQ(countLabel(stroke), QStringLiteral("0"));
  EXPECT_EQ(ws().strokePath.BL_END, 0);
  QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(350, 250));
  EXPECT_EQ(countLabel(stroke), QStringLiteral("1"));
  // The new segment is drawn red, and the window shows it.
  EXPECT_EQ(ws().strokeCanvas.at(300, 250), (Rgb{255, 0, 0}));
  EXPECT_EQ(canvas->grab().toImage().pixelColor(300, 250), QColor(255, 0, 0));
  // Moves over the canvas reach the stroke window's move operation too.
  EXPECT_EQ(window->session().strokeState().firstMoveSeen, 0);
  QTest::mouseMove(canvas, QPoint(120, 130));
  EXPECT_TRUE(
      QTest::qWaitFor([this] { return window->session().strokeState().firstMoveSeen == 1; }, 1000));
  // The right button takes the last point away again.
  QTest::mouseClick(canvas, Qt::RightButton, {}, QPoint(10, 10));
  EXPECT_EQ(countLabel(stroke), QStringLiteral("0"));
}

TEST_F(StrokeWindowTest, OneInstanceDeletedWhenClosedAndNewWhenShownAgain) {
  waitForStartup();
  StrokeWindow *first = openFromCommand14();
  ASSERT_NE(first, nullptr);
  QTest::mouseClick(control<QPushButton>(Main::Command14), Qt::LeftButton);
  EXPECT_EQ(topLevelCount(QStringLiteral("STROKE")), 1);
  EXPECT_EQ(window->strokeWindow(), first);
  EXPECT_TRUE(window->session().strokeState().windowOpen);

  // The frame's close button: the session hears of it and the window is deleted.
  first->close();
  EXPECT_FALSE(window->session().strokeState().windowOpen);
  ASSERT_TRUE(QTest::qWaitFor([this] { return window->strokeWindow() == nullptr; }, 1000));

  StrokeWindow *second = openFromCommand14();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(window->session().strokeState().windowOpen);
}

TEST_F(StrokeWindowTest, FreeStrokeBoxOpensAndClosesIt) {
  waitForStartup();
  ws().main.setChecked(Main::Check2, true);
  ASSERT_NE(topLevel(QStringLiteral("STROKE")), nullptr);
  EXPECT_FALSE(control<QLineEdit>(Main::Text11)->isVisible());
  ws().main.setChecked(Main::Check2, false);
  EXPECT_TRUE(QTest::qWaitFor([this] { return window->strokeWindow() == nullptr; }, 1000));
  EXPECT_FALSE(window->session().strokeState().windowOpen);
  EXPECT_TRUE(control<QLineEdit>(Main::Text11)->isVisible());
}

TEST_F(StrokeWindowTest, KeysTypedInTheStrokeWindowAreNotPreviewedByTheMainWindow) {
  waitForStartup();
  ws().main.setChecked(Main::Check8, true);
  StrokeWindow *stroke = openFromCommand14();
  ASSERT_NE(stroke, nullptr);
  auto *step = stroke->findChild<QLineEdit *>(QStringLiteral("Text1"));
  stroke->activateWindow();
  step->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([step] { return step->hasFocus(); }, 1000));
  step->end(false);
  const std::string before = ws().stroke.text(StrokeCtl::Text1);
  QTest::keyClick(stroke->windowHandle(), Qt::Key_W);
  EXPECT_EQ(step->text(), QString::fromStdString(before + "w"));
  EXPECT_EQ(ws().stroke.text(StrokeCtl::Text1), before + "w");
  EXPECT_EQ(ws().main.text(Main::Text11), "0.05");
}

TEST_F(StrokeWindowTest, ClosesWithTheMainWindow) {
  waitForStartup();
  ASSERT_NE(openFromCommand14(), nullptr);
  window->close();
  EXPECT_EQ(topLevel(QStringLiteral("STROKE")), nullptr);
}

// Both help windows: the same behaviour with their own layout and text.
struct HelpCase {
  Main button;
  WindowId id;
  const char *name;
  const char *caption;
  QSize size;
  QRect textBox;
  std::string_view (*text)();
  // The help of the newer windows that follows the text (help window 2); nullptr for none.
  std::string_view (*more)();
};

void PrintTo(const HelpCase &c, std::ostream *os) { *os << c.name; }

class HelpWindowTest : public MainWindowTest, public ::testing::WithParamInterface<HelpCase> {
protected:
  HelpWindow *open() {
    QTest::mouseClick(control<QPushButton>(GetParam().button), Qt::LeftButton);
    return qobject_cast<HelpWindow *>(topLevel(QString::fromLatin1(GetParam().name)));
  }
};

TEST_P(HelpWindowTest, ShowsItsTextReadOnlyFromTheTop) {
  const HelpCase &c = GetParam();
  HelpWindow *help = open();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->windowTitle(), QString::fromUtf8(c.caption));
  EXPECT_EQ(help->size(), c.size);
  QPlainTextEdit *box = help->findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->geometry(), c.textBox);
  const QString expected =
      helpTextForDisplay(c.text()) + (c.more != nullptr ? helpTextForDisplay(c.more()) : QString());
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_FALSE(expected.contains(QLatin1Char('\r')));
  EXPECT_EQ(box->toPlainText(), expected);
  EXPECT_EQ(box->textCursor().position(), 0);
  EXPECT_EQ(box->verticalScrollBar()->value(), 0);
  EXPECT_EQ(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_NE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(box->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(QFontInfo(box->font()).family(), QStringLiteral("IPAGothic"));
  EXPECT_EQ(box->font().pointSize(), 9);
  // A full-width character takes exactly two half-width cells in the font shown.
  const QFontMetrics metrics(box->font());
  EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("　")),
            2 * metrics.horizontalAdvance(QLatin1Char(' ')));

  // Typing changes nothing; selecting and copying work.
  help->activateWindow();
  box->setFocus();
  QTest::keyClicks(box, QStringLiteral("abc"));
  QTest::keyClick(box, Qt::Key_Delete);
  EXPECT_EQ(box->toPlainText(), expected);
  EXPECT_TRUE(box->isReadOnly());
  box->selectAll();
  box->copy();
  EXPECT_EQ(QApplication::clipboard()->text(), expected);
}

TEST_P(HelpWindowTest, SecondClickBringsTheSameWindowAndReopeningStartsAtTheTop) {
  HelpWindow *help = open();
  ASSERT_NE(help, nullptr);
  QPlainTextEdit *box = help->textBox();
  box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
  ASSERT_GT(box->verticalScrollBar()->value(), 0);
  EXPECT_EQ(open(), help);
  EXPECT_EQ(topLevelCount(QString::fromLatin1(GetParam().name)), 1);

  help->close();
  ASSERT_TRUE(
      QTest::qWaitFor([this] { return window->secondary(GetParam().id) == nullptr; }, 1000));
  HelpWindow *again = open();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->textBox()->verticalScrollBar()->value(), 0);
  EXPECT_EQ(again->textBox()->textCursor().position(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    BothWindows, HelpWindowTest,
    ::testing::Values(HelpCase{Main::Command15, WindowId::Help1, "help2", "help", QSize(847, 616),
                               QRect(4, 4, 831, 600), &helpText1, nullptr},
                      HelpCase{Main::Command32, WindowId::Help2, "help21", "使い方２",
                               QSize(798, 554), QRect(1, -1, 793, 553), &helpText2,
                               &helpTextWindows}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, HelpWindowOneOpensAtItsPlace) {
  QTest::mouseClick(control<QPushButton>(Main::Command15), Qt::LeftButton);
  QWidget *help = topLevel(QStringLiteral("help2"));
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->pos(), QPoint(4, 23));
}

TEST_F(MainWindowTest, HelpTwoEndsWithAnEmptyLine) {
  QTest::mouseClick(control<QPushButton>(Main::Command32), Qt::LeftButton);
  auto *help = qobject_cast<HelpWindow *>(topLevel(QStringLiteral("help21")));
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->textBox()->toPlainText().endsWith(QStringLiteral("\n\n")));
}

// Both help windows go with the main window (every other window does: windows_test.cpp).
TEST_F(MainWindowTest, ClosingTheMainWindowClosesBothHelpWindows) {
  QTest::mouseClick(control<QPushButton>(Main::Command15), Qt::LeftButton);
  QTest::mouseClick(control<QPushButton>(Main::Command32), Qt::LeftButton);
  ASSERT_NE(topLevel(QStringLiteral("help2")), nullptr);
  ASSERT_NE(topLevel(QStringLiteral("help21")), nullptr);
  window->close();
  EXPECT_EQ(topLevel(QStringLiteral("help2")), nullptr);
  EXPECT_EQ(topLevel(QStringLiteral("help21")), nullptr);
  // The settings were saved on the way out.
  EXPECT_TRUE(QFileInfo::exists(data.filePath(QStringLiteral("olku.ini"))));
}

TEST_F(MainWindowTest, ScratchWindowShowsTheTableAndFollowsLaterTables) {
  waitForStartup();
  QTest::mouseClick(control<QPushButton>(Main::Command18), Qt::LeftButton);
  auto *scratch = qobject_cast<ScratchWindow *>(topLevel(QStringLiteral("Form1")));
  ASSERT_NE(scratch, nullptr);
  EXPECT_EQ(scratch->windowTitle(), QStringLiteral("temp"));
  ASSERT_FALSE(ws().scratchText.empty());
  QString table = QString::fromStdString(ws().scratchText);
  table.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  EXPECT_EQ(scratch->label()->text(), table);
  // The angle table only replaces the text; the open window shows it.
  const std::string before = ws().scratchText;
  QTest::mouseClick(control<QPushButton>(Main::Command17), Qt::LeftButton);
  ASSERT_NE(ws().scratchText, before);
  table = QString::fromStdString(ws().scratchText);
  table.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  EXPECT_EQ(scratch->label()->text(), table);
  // A long table scrolls rather than being cut off.
  EXPECT_GT(scratch->label()->sizeHint().height(), 0);
}

} // namespace
} // namespace polishsim::uitest
