// SPDX-License-Identifier: GPL-3.0-or-later

// A seeded random user on the Qt window itself: mouse clicks on every button, check box and
// option button (those beyond the normal width too), typing into every box, scroll bars, canvas
// clicks, keys with shift states, the canvas menu, and the stroke, help and scratch windows
// opened and closed. Boxes are answered by the dialog hook, the Yes/No question at random.
// After every event: the state is sound and the event returned within the bound.
// POLISHSIM_GUI_MONKEY_EVENTS, POLISHSIM_GUI_MONKEY_SEED and POLISHSIM_GUI_MONKEY_SECONDS (a
// wall-time budget) make the long run of scripts/soak.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "tests/reliability/monkey.h"
#include "tests/reliability/state_check.h"
#include "tests/support/private_preferences.h"
#include "ui/main_window.h"
#include "ui/measured_import_dialog.h"
#include "ui/stroke_window.h"

namespace polishsim::reliability {
namespace {

// One generator serves the dialog hook and both file hooks, apart from the monkey's own. It starts
// from 1 at first use, and the random-user test reseeds it so that the answers repeat with the
// seed.
std::mt19937_64 &answers() {
  static std::mt19937_64 rng(1);
  return rng;
}
// Counts calls of the dialog hook of whatever kind, questions included. It is never reset, so the
// figure printed is the total for the process so far.
long long &boxCount() {
  static long long n = 0;
  return n;
}
// The texts of the message boxes (not the questions) since the last clear.
std::vector<QString> &messageTexts() {
  static std::vector<QString> texts;
  return texts;
}

// An unset or empty variable gives the fallback. Text without leading digits gives 0, since strtol
// then converts nothing; "12x" gives 12.
long envLong(const char *name, long fallback) {
  const char *v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::strtol(v, nullptr, 10) : fallback;
}

// Both ends are included and lo must not exceed hi, which is why callers picking an index pass the
// size less one and rule out empty lists first.
int uniform(std::mt19937_64 &rng, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// Searches the whole tree below root, hidden and disabled widgets included. Unnamed ones are
// dropped because the event log and the choice of text for a box both go by object name.
template <typename W> std::vector<W *> childrenOf(QWidget *root) {
  std::vector<W *> out;
  for (W *w : root->findChildren<W *>()) {
    if (!w->objectName().isEmpty()) {
      out.push_back(w);
    }
  }
  return out;
}

// Drives one main window with random events and checks the session after each. The choices depend
// on the seed and on what is open at that moment, so a change in the window's behaviour can shift
// all later events.
class GuiMonkey {
public:
  GuiMonkey(std::uint64_t seed, const QString &folder)
      : m_rng(seed), m_window(folder.toStdString()) {}

  // Runs the events; the empty string when all went well, else what failed and the events before.
  std::string run(long events, double budgetSeconds, long &done, double &slowest) {
    const auto start = std::chrono::steady_clock::now();
    m_window.show();
    if (!QTest::qWaitForWindowExposed(&m_window)) {
      return "the window was not shown";
    }
    for (long n = 0; n < events; ++n) {
      // A budget of 0 or less means no limit. It is tested between events, so an event under way
      // is finished, and running out of time still counts as success.
      if (budgetSeconds > 0 &&
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
              budgetSeconds) {
        break;
      }
      // Done before the clock starts, so its cost is not charged to the event.
      clampSlowInputs(m_window.session().ws());
      std::string description;
      const auto t0 = std::chrono::steady_clock::now();
      event(description);
      // Work the event only queued is delivered here, inside the timed stretch and before the
      // state is checked.
      QApplication::processEvents();
      closePopups();
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      slowest = std::max(slowest, seconds);
      ++done;
      // Recorded before the checks, so the failing event is the last one in the report.
      remember(description);
      std::string problem = stateProblem(m_window.session().ws());
      if (problem.empty()) {
        problem = writtenFilesProblem(m_window.session().ws().dataFolder);
      }
      // Time is judged only when state and files are sound; an earlier problem is reported in its
      // place.
      if (problem.empty() && seconds > 20.0) {
        problem = "event took " + std::to_string(seconds) + " s";
      }
      if (!problem.empty()) {
        std::string out = "event " + std::to_string(n) + ": " + problem + "\nlast events:";
        for (const std::string &e : m_recent) {
          out += "\n  " + e;
        }
        return out;
      }
    }
    m_window.close();
    QApplication::processEvents();
    return {};
  }

private:
  // Keeps the latest 30 descriptions; the 31st pushes out the oldest.
  void remember(const std::string &d) {
    m_recent.push_back(d);
    if (m_recent.size() > 30) {
      m_recent.pop_front();
    }
  }

  // An open popup takes mouse and keyboard input, so one left over would swallow the next event.
  // The loop is needed because closing a submenu makes its parent menu the active popup.
  static void closePopups() {
    while (QWidget *popup = QApplication::activePopupWidget()) {
      popup->close();
    }
  }

  // The window the event goes to: the main window, or the stroke window when it is open and
  // the dice say so.
  QWidget *target() {
    StrokeWindow *stroke = m_window.strokeWindow();
    // The dice are thrown only while the stroke window is visible; it then gets about one event in
    // three.
    if (stroke != nullptr && stroke->isVisible() && uniform(m_rng, 0, 2) == 0) {
      return stroke;
    }
    return &m_window;
  }

  // May return a hidden or disabled widget, or null when root has none of that type, so callers
  // test the result with usable().
  template <typename W> W *pickChild(QWidget *root) {
    std::vector<W *> all = childrenOf<W>(root);
    if (all.empty()) {
      return nullptr;
    }
    return all[static_cast<std::size_t>(uniform(m_rng, 0, static_cast<int>(all.size()) - 1))];
  }

  static bool usable(QWidget *w) { return w != nullptr && w->isVisible() && w->isEnabled(); }

  // Draws one event and fills d for the log. Out of 100 draws, 25 click push buttons, 25 type, 10
  // click switches, 5 scroll, 13 go to the canvas, 10 are keys, 4 are canvas menu entries and 8
  // open or close a window. A draw that hits an unusable widget does nothing but still counts as
  // an event.
  void event(std::string &d) {
    QWidget *root = target();
    const bool inStroke = root != &m_window;
    const std::string where = inStroke ? "stroke " : "";
    const int kind = uniform(m_rng, 0, 99);
    if (kind < 25) {
      auto *button = pickChild<QPushButton>(root);
      d = where + "click " + (button ? button->objectName().toStdString() : "-");
      if (usable(button)) {
        QTest::mouseClick(button, Qt::LeftButton);
      }
    } else if (kind < 50) {
      auto *edit = pickChild<QLineEdit>(root);
      if (!usable(edit)) {
        d = where + "type into a hidden box";
        return;
      }
      const std::string name = edit->objectName().toStdString();
      const std::string text =
          uniform(m_rng, 0, 1) == 0 ? sensibleText(m_rng, !inStroke, name) : randomBoxText(m_rng);
      d = where + "type " + name + " = \"" + text.substr(0, 40) + "\"";
      // The old text is selected and deleted by a key press, as a user would do it, so the new
      // text replaces it. If the new text is empty, the box stays empty.
      edit->setFocus();
      edit->selectAll();
      QTest::keyClick(edit, Qt::Key_Backspace);
      // The length is passed explicitly so that a zero byte inside the text does not cut it short.
      const QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
      bool typeable = q.size() <= 40;
      for (const QChar ch : q) {
        typeable = typeable && ch.unicode() >= 0x20 && ch.unicode() < 0x7f;
      }
      if (typeable) {
        QTest::keyClicks(edit, q);
      } else {
        // Pasted rather than typed: QTest types only printable ASCII, and thousands of key
        // events would only slow the run.
        edit->insert(q);
        // Sends what the box now holds rather than q, since a length limit or validator may have
        // kept only part of it.
        emit edit->textEdited(edit->text());
      }
    } else if (kind < 60) {
      auto *box = pickChild<QAbstractButton>(root);
      // The draw above covers push buttons too. When it lands on something other than a check box
      // or option button, a second draw picks from one of those two kinds.
      if (qobject_cast<QCheckBox *>(box) == nullptr &&
          qobject_cast<QRadioButton *>(box) == nullptr) {
        d = where + "click a switch";
        box = uniform(m_rng, 0, 1) == 0 ? static_cast<QAbstractButton *>(pickChild<QCheckBox>(root))
                                        : pickChild<QRadioButton>(root);
      }
      d = where + "click " + (box ? box->objectName().toStdString() : "-");
      if (usable(box)) {
        // Clicks near the left end, where the indicator is. Qt accepts clicks only over the
        // indicator and label, so the centre of a wide box could miss.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
      }
    } else if (kind < 65) {
      auto *bar = pickChild<QScrollBar>(root);
      if (!usable(bar)) {
        d = where + "scroll a hidden bar";
        return;
      }
      const int value = uniform(m_rng, bar->minimum(), bar->maximum());
      d = where + "scroll " + bar->objectName().toStdString() + " to " + std::to_string(value);
      bar->setValue(value);
      QTest::mouseRelease(bar, Qt::LeftButton);
    } else if (kind < 78) {
      // The stroke window pointer is not null here, because target() has just returned that
      // window.
      CanvasWidget *canvas =
          inStroke ? m_window.strokeWindow()->canvasWidget() : m_window.canvasWidget();
      static constexpr Qt::MouseButton kButtons[] = {Qt::LeftButton, Qt::RightButton,
                                                     Qt::MiddleButton};
      const Qt::MouseButton button = kButtons[uniform(m_rng, 0, 2)];
      // The ends are inclusive, so a canvas 400 wide gives 0 to 399; it must be at least one pixel
      // in each direction.
      const QPoint at(uniform(m_rng, 0, canvas->width() - 1),
                      uniform(m_rng, 0, canvas->height() - 1));
      d = where + "canvas button " + std::to_string(static_cast<int>(button)) + " at " +
          std::to_string(at.x()) + "," + std::to_string(at.y());
      // One time in four the pointer only moves and the drawn button is not pressed.
      if (uniform(m_rng, 0, 3) == 0) {
        QTest::mouseMove(canvas, at);
      } else {
        QTest::mouseClick(canvas, button, {}, at);
      }
    } else if (kind < 88) {
      static constexpr int kKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,
                                      Qt::Key_H,    Qt::Key_P,     Qt::Key_R,      Qt::Key_S,
                                      Qt::Key_W,    Qt::Key_A,     Qt::Key_Return, Qt::Key_Tab};
      const int key = kKeys[uniform(m_rng, 0, 11)];
      // Shift comes up one time in three. Control gets a fifth of the rest, 2 in 15, which leaves
      // 8 in 15 without a modifier.
      const Qt::KeyboardModifiers mods = uniform(m_rng, 0, 2) == 0   ? Qt::ShiftModifier
                                         : uniform(m_rng, 0, 4) == 0 ? Qt::ControlModifier
                                                                     : Qt::NoModifier;
      d = where + "key " + std::to_string(key) + " modifiers " + std::to_string(mods.toInt());
      // The key goes to the window itself, not to whichever box has the focus.
      QTest::keyClick(root, static_cast<Qt::Key>(key), mods);
    } else if (kind < 92) {
      const QList<QAction *> actions = m_window.canvasMenu()->actions();
      if (actions.empty()) {
        d = "canvas menu without entries";
        return;
      }
      QAction *action = actions[static_cast<std::size_t>(
          uniform(m_rng, 0, static_cast<int>(actions.size()) - 1))];
      d = "canvas menu " + action->text().toStdString();
      // Runs the entry without opening the menu. The menu belongs to the main window even when the
      // stroke window was the target, so the description carries no prefix.
      action->trigger();
    } else {
      static constexpr WindowId kWindows[] = {WindowId::Stroke, WindowId::Help1, WindowId::Help2,
                                              WindowId::Scratch};
      const WindowId id = kWindows[uniform(m_rng, 0, 3)];
      QWidget *open = m_window.secondary(id);
      d = std::string(open ? "close" : "open") + " window " + std::to_string(static_cast<int>(id));
      // A non-null pointer counts as open, so drawing the same window again undoes the previous
      // draw.
      if (open != nullptr) {
        open->close();
      } else {
        m_window.showSecondary(id);
      }
    }
  }

  std::mt19937_64 m_rng;
  MainWindow m_window;
  std::deque<std::string> m_recent;
};

TEST(GuiMonkey, RandomUserOnTheWindowNeverCrashesOrHangs) {
  const long events = envLong("POLISHSIM_GUI_MONKEY_EVENTS", 400);
  const auto seed = static_cast<std::uint64_t>(envLong("POLISHSIM_GUI_MONKEY_SEED", 1));
  answers().seed(seed);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The hook holds the folder by reference, so the folder is declared first and the hooks are
  // emptied before it goes.
  setSaveFileHook([&folder](const QString &, const QString &, const QString &) {
    // Half the time the user cancels the file dialog.
    return uniform(answers(), 0, 1) == 0 ? QString() : folder.filePath("saved.png");
  });
  // The measured mirror to import: cancelled, readings that import, or a file that does not.
  {
    // The inner block closes the file, so its contents are on disk before an import can read them.
    // The zones join end to end and stop at 100, half the diameter of 200.
    QFile readings(folder.filePath("readings.txt"));
    ASSERT_TRUE(readings.open(QIODevice::WriteOnly));
    readings.write("format = foucault\ndiameter = 200\nradius = 2000\nsource = moving\n"
                   "0 44.72 0.1\n44.72 63.25 0.6\n63.25 77.46 1.1\n77.46 100 1.9\n");
  }
  setOpenFileHook([&folder](const QString &, const QString &) {
    // The empty answer cancels. saved.png exists only once a save has written it, and then holds
    // no readings; missing.txt is not created here.
    static const char *const kAnswers[] = {"", "readings.txt", "saved.png", "missing.txt"};
    const char *answer = kAnswers[uniform(answers(), 0, 3)];
    return *answer == '\0' ? QString() : folder.filePath(QString::fromUtf8(answer));
  });
  long done = 0;
  double slowest = 0;
  const auto t0 = std::chrono::steady_clock::now();
  {
    // The monkey and its window are destroyed at the end of this block, while the hooks are still
    // in place.
    GuiMonkey monkey(seed, folder.path());
    const std::string failure = monkey.run(
        events, static_cast<double>(envLong("POLISHSIM_GUI_MONKEY_SECONDS", 0)), done, slowest);
    ASSERT_EQ(failure, "") << "seed " << seed;
  }
  setSaveFileHook({});
  setOpenFileHook({});
  std::printf("gui monkey: seed %llu, %ld events in %.1f s, slowest %.2f s, %lld boxes\n",
              static_cast<unsigned long long>(seed), done,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), slowest,
              boxCount());
}

// Both save entries of the canvas menu, saving into a folder that does not exist: each says so.
TEST(GuiMonkey, CanvasMenuSavesThatFailAreReported) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString missing = folder.filePath("missing/out");
  setSaveFileHook(
      [&missing](const QString &, const QString &, const QString &) { return missing; });
  {
    MainWindow window(folder.path().toStdString());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Cleared after the window is up, so a message shown during start does not count towards the
    // two expected.
    messageTexts().clear();
    const QList<QAction *> actions = window.canvasMenu()->actions();
    int saving = 0;
    for (QAction *action : actions) {
      // The saving entries (not the figure, language or About entries).
      if (!action->isSeparator() && action->menu() == nullptr &&
          action->objectName().startsWith(QStringLiteral("Save"))) {
        action->trigger();
        ++saving;
      }
    }
    ASSERT_EQ(saving, 2);
    // Must stop the test on failure, because the lines below index both entries.
    ASSERT_EQ(messageTexts().size(), 2U);
    // The order of the two messages is left open. With exactly two texts and two different
    // beginnings required, each must appear once.
    EXPECT_TRUE(messageTexts()[0].startsWith("画像を保存できませんでした。") ||
                messageTexts()[1].startsWith("画像を保存できませんでした。"));
    EXPECT_TRUE(messageTexts()[0].startsWith("プロファイルを保存できませんでした。") ||
                messageTexts()[1].startsWith("プロファイルを保存できませんでした。"));
    window.close();
  }
  setSaveFileHook({});
  // A failed save must not create the missing folder on the way.
  EXPECT_FALSE(QDir(folder.filePath("missing")).exists());
}

} // namespace
} // namespace polishsim::reliability

int main(int argc, char *argv[]) {
  // Must come before QApplication, which reads the platform when constructed. A value already set
  // is kept, so the run can be watched on a real display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  // Held until main returns, so it covers all the tests.
  const polishsim::testsupport::PrivatePreferences preferences;
  polishsim::setDialogHook([](polishsim::DialogKind kind, const QString &text) {
    ++polishsim::reliability::boxCount();
    if (kind == polishsim::DialogKind::Message) {
      polishsim::reliability::messageTexts().push_back(text);
    }
    // Only Yes/No questions draw a random number, so messages do not shift the sequence of
    // answers. Other kinds get false.
    return kind == polishsim::DialogKind::YesNo &&
           std::bernoulli_distribution(0.5)(polishsim::reliability::answers());
  });
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
