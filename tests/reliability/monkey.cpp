// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/reliability/monkey.h"

#include "tests/reliability/state_check.h"

#include <array>
#include <chrono>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <sstream>

#include "app/session.h"
#include "common/main_controls.h"
#include "common/numbers.h"
#include "common/stroke_controls.h"
#include "stroke/stroke_window.h"

namespace polishsim::reliability {
namespace {

using Clock = std::chrono::steady_clock;

// Both ends are included, so uniform(rng, 0, 99) has 100 outcomes. The standard distribution
// requires lo <= hi, so a caller that derives hi from a size must not pass an empty container.
int uniform(std::mt19937_64 &rng, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}

bool chance(std::mt19937_64 &rng, double p) { return std::bernoulli_distribution(p)(rng); }

std::string longText(std::mt19937_64 &rng) {
  static constexpr std::string_view kAlphabet = "0123456789.-+eE ,x面あ\t";
  // The length is counted in bytes, from 120 to 6000, always past the 40 bytes that an event
  // description quotes.
  const int n = uniform(rng, 120, 6000);
  std::string s;
  s.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    s.push_back(kAlphabet[static_cast<std::size_t>(uniform(rng, 0, 17))]);
  }
  return s;
}

std::string plainNumber(std::mt19937_64 &rng) {
  // The stream keeps its default format of six significant digits, so -123456.789 is typed as
  // "-123457" and 0.00001234 as "1.234e-05". Box texts therefore include exponent forms even
  // without the odd list.
  std::ostringstream out;
  switch (uniform(rng, 0, 3)) {
  case 0:
    out << uniform(rng, -5, 400);
    break;
  case 1:
    out << std::uniform_real_distribution<double>(-1.0, 1.0)(rng);
    break;
  case 2:
    out << std::uniform_real_distribution<double>(0.0, 0.6)(rng);
    break;
  default:
    out << std::uniform_real_distribution<double>(-1e6, 1e6)(rng);
    break;
  }
  return out.str();
}

// Ids of one kind in a form, in inventory order.
std::vector<int> idsOfKind(const Form &form, ControlKind kind) {
  std::vector<int> ids;
  // Control ids are the indices 0 to count() - 1, so an id found here can be passed straight back
  // to spec(), click() or setText().
  for (int id = 0; id < static_cast<int>(form.count()); ++id) {
    if (form.spec(id).kind == kind) {
      ids.push_back(id);
    }
  }
  return ids;
}

} // namespace

void clampSlowInputs(Workspace &ws) {
  for (Main box : {Main::Text9, Main::Text10}) {
    const double v = ws.main.number(box);
    // Only positive finite steps below 10 are raised: 5 becomes "10", while 0, -3 and nan stay in
    // the box so the operations still meet them.
    if (std::isfinite(v) && v > 0.0 && v < 10.0) {
      ws.main.setText(box, "10");
    }
  }
  const double move = ws.stroke.number(StrokeCtl::Text1);
  // Zero is raised here too, unlike in the two boxes above; negative and non-finite values pass
  // through unchanged.
  if (std::isfinite(move) && move >= 0.0 && move < 3.0) {
    ws.stroke.setText(StrokeCtl::Text1, "3");
  }
  // Only the end index is lowered. The stored points are not touched, and a stroke that is already
  // shorter, or an end of -1, stays as it is.
  if (ws.strokePath.BL_END > 40) {
    ws.strokePath.BL_END = 40;
  }
}

namespace {

class Monkey {
public:
  // The UI gets its own seed, different from the event seed because of the XOR with a nonzero
  // constant. Yes/No answers then draw from a separate generator, so an extra question does not
  // shift the sequence drawn from m_rng.
  Monkey(const MonkeyOptions &options, const std::filesystem::path &dataFolder)
      : m_options(options), m_rng(options.seed), m_ui(options.seed ^ 0x9e3779b97f4a7c15ULL),
        m_dataFolder(dataFolder), m_session(std::make_unique<Session>(m_ui, dataFolder)) {
    // The id lists are taken once from the first session and kept when a restart event replaces
    // it, which relies on every session numbering its controls alike.
    m_mainButtons = idsOfKind(ws().main, ControlKind::Button);
    m_mainBoxes = idsOfKind(ws().main, ControlKind::TextBox);
    m_mainChecks = idsOfKind(ws().main, ControlKind::CheckBox);
    // Option buttons join the check boxes because both are driven by a plain click.
    for (int id : idsOfKind(ws().main, ControlKind::OptionButton)) {
      m_mainChecks.push_back(id);
    }
    m_mainScrolls = idsOfKind(ws().main, ControlKind::VScrollBar);
    for (int id : idsOfKind(ws().main, ControlKind::HScrollBar)) {
      m_mainScrolls.push_back(id);
    }
    m_strokeButtons = idsOfKind(ws().stroke, ControlKind::Button);
    m_strokeBoxes = idsOfKind(ws().stroke, ControlKind::TextBox);
    m_strokeScrolls = idsOfKind(ws().stroke, ControlKind::HScrollBar);
  }

  // Loading, the random events and unloading all go through timed(), so each gets the same checks.
  // The first failure ends the run at once, without the closing onWindowUnload.
  MonkeyReport run() {
    MonkeyReport report;
    const auto start = Clock::now();
    if (!timed(
            "onWindowLoad", [this] { m_session->onWindowLoad(); }, report)) {
      return finish(report, start);
    }
    for (long n = 0; n < m_options.events; ++n) {
      // The budget counts from before the window load and is tested only between events, so a run
      // can exceed it by the length of the last event.
      if (m_options.budgetSeconds > 0 &&
          std::chrono::duration<double>(Clock::now() - start).count() > m_options.budgetSeconds) {
        break;
      }
      // Clamping is repeated before each event because the previous one may have typed a small
      // step or lengthened the stroke. It happens outside the timed part.
      if (m_options.clampSlow) {
        clampSlowInputs(ws());
      }
      std::string description;
      // nextEvent() only chooses the event and describes it; nothing touches the session until
      // timed() calls the returned action.
      auto action = nextEvent(description);
      // Counting before the run makes the failure text number the random events from 1; a failure
      // during the window load reports event 0.
      ++report.events;
      if (!timed(description, action, report)) {
        return finish(report, start);
      }
    }
    // The result can be ignored: a failure is already stored in the report, and the run ends here
    // either way.
    timed(
        "onWindowUnload", [this] { m_session->onWindowUnload(); }, report);
    return finish(report, start);
  }

private:
  // Looked up through m_session on every call, because a restart event replaces the session and a
  // stored reference would dangle.
  Workspace &ws() { return m_session->ws(); }

  MonkeyReport &finish(MonkeyReport &report, Clock::time_point start) {
    report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    report.messages = m_ui.messageCount;
    report.questions = static_cast<long long>(m_ui.questions.size());
    return report;
  }

  // Runs one event, times it and checks the state; false (with report.failure) when it failed.
  template <typename F>
  bool timed(const std::string &description, F &&action, MonkeyReport &report) {
    // The description goes in before the action runs, so the failing event is the last one in the
    // list. Older entries drop out beyond 30.
    m_recent.push_back(description);
    if (m_recent.size() > 30) {
      m_recent.pop_front();
    }
    const auto t0 = Clock::now();
    action();
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    // The strict comparison keeps the earliest of equally slow events. Loading and unloading
    // compete for this record as well.
    if (seconds > report.slowestSeconds) {
      report.slowestSeconds = seconds;
      report.slowestEvent = description;
    }
    // An event counts once however many passes it made: a counter going from 2 to 7 adds 1. The
    // last value is stored even when the counter falls, so after 5, 0, 1 the step from 0 to 1 is
    // counted again.
    if (ws().grid.passCount > m_lastPassCount) {
      ++report.passes;
    }
    m_lastPassCount = ws().grid.passCount;
    // A change of the peak value stands for a new average, so an average that gives exactly the
    // same peak is not counted.
    if (ws().profile.peakAverageRemoval != m_lastPeak) {
      ++report.averages;
    }
    m_lastPeak = ws().profile.peakAverageRemoval;
    // The first problem found wins: the state, then the files in the data folder, then the time.
    // ws() is called afresh because the action may have replaced the session.
    std::string problem = stateProblem(ws());
    if (problem.empty()) {
      problem = writtenFilesProblem(m_dataFolder);
    }
    // The bound is compared after the action has returned; it reports a slow event but does not
    // interrupt it.
    if (problem.empty() && seconds > m_options.eventBoundSeconds) {
      problem = "event took " + std::to_string(seconds) + " s";
    }
    if (problem.empty()) {
      return true;
    }
    std::ostringstream out;
    out << "seed " << m_options.seed << ", event " << report.events << ": " << problem
        << "\nlast events:";
    for (const std::string &e : m_recent) {
      out << "\n  " << e;
    }
    report.failure = out.str();
    return false;
  }

  // The list must not be empty: with size 0 the range would be 0 to -1, which uniform() does not
  // accept.
  template <typename V> int pick(const std::vector<V> &v) {
    return v[static_cast<std::size_t>(uniform(m_rng, 0, static_cast<int>(v.size()) - 1))];
  }

  static std::string name(const Form &form, int id) { return std::string(form.spec(id).name); }

  // One draw from 0 to 99 selects a band, and each test relies on the earlier ones having
  // returned: 55 passes the tests for 24 and 50 and clicks a check box. The last 15 values go to
  // the stroke window. Event choices are drawn here rather than inside the action, so the
  // description matches what runs.
  std::function<void()> nextEvent(std::string &d) {
    // The actions capture these references, which is sound only because each action runs before
    // the next event is chosen. After a restart they refer to a destroyed session.
    Workspace &w = ws();
    StrokeState &stroke = m_session->strokeState();
    const int kind = uniform(m_rng, 0, 99);
    if (kind < 24) {
      // A third of the clicks go to the main road: polish, average, curvature, all at once,
      // the settings and the surface files.
      static const std::vector<int> kRoad{Form::idx(Main::Command8),  Form::idx(Main::Command10),
                                          Form::idx(Main::Command25), Form::idx(Main::Command24),
                                          Form::idx(Main::Command22), Form::idx(Main::Command23),
                                          Form::idx(Main::Command33), Form::idx(Main::Command34)};
      const int id = chance(m_rng, 0.33) ? pick(kRoad) : pick(m_mainButtons);
      d = "click " + name(w.main, id);
      return [&w, id] {
        // Tested when the action runs: a disabled or hidden button ignores the click, yet the
        // event still counts.
        if (w.main.enabled(id) && w.main.visible(id)) {
          w.main.click(id);
        }
      };
    }
    if (kind < 50) {
      const int id = pick(m_mainBoxes);
      std::string text = chance(m_rng, 0.5) ? sensibleText(m_rng, true, w.main.spec(id).name)
                                            : randomBoxText(m_rng);
      // The description must be built before the text is moved into the action below. A 6000-byte
      // text is logged as its first 40 bytes plus its size.
      d = "type " + name(w.main, id) + " = \"" + text.substr(0, 40) +
          (text.size() > 40 ? "...\" (" + std::to_string(text.size()) + " bytes)" : "\"");
      return [&w, id, text = std::move(text)] {
        if (w.main.visible(id)) {
          w.main.setText(id, text);
        }
      };
    }
    if (kind < 60) {
      const int id = pick(m_mainChecks);
      d = "click " + name(w.main, id);
      return [&w, id] { w.main.click(id); };
    }
    if (kind < 65) {
      const int id = pick(m_mainScrolls);
      // A negative maximum is treated as 0, which keeps the range valid.
      const int value = uniform(m_rng, 0, std::max(0, w.main.maximum(id)));
      d = "scroll " + name(w.main, id) + " to " + std::to_string(value);
      return [&w, id, value] { w.main.setValue(id, value); };
    }
    if (kind < 72) {
      static constexpr std::array<int, 3> kButtons{1, 2, 4};
      const int button = kButtons[static_cast<std::size_t>(uniform(m_rng, 0, 2))];
      // Coordinates reach 5 beyond the canvas on each side, so clicks outside the edges are tried
      // too.
      const int x = uniform(m_rng, -5, kCanvasWidth + 5);
      const int y = uniform(m_rng, -5, kCanvasHeight + 5);
      d = "canvas button " + std::to_string(button) + " at " + std::to_string(x) + "," +
          std::to_string(y);
      return [this, button, x, y] { m_session->onCanvasMouseDown(button, x, y); };
    }
    if (kind < 82) {
      // Seven presses in ten use one of nine fixed codes; the rest take any code from 0 to 255,
      // which may hit those nine again.
      const int key = chance(m_rng, 0.7)
                          ? pick(std::vector<int>{37, 38, 39, 40, 72, 80, 82, 83, 87})
                          : uniform(m_rng, 0, 255);
      const int shift = uniform(m_rng, 0, 7);
      d = "key " + std::to_string(key) + " shift " + std::to_string(shift);
      return [this, key, shift] { m_session->onKeyDown(key, shift); };
    }
    if (kind < 84) {
      d = "Timer1 tick";
      return [this, &w] {
        if (w.main.enabled(Main::Timer1)) {
          m_session->onStartupTimer();
        }
      };
    }
    if (kind < 85) {
      // The program ends and starts again: a new session over the same data folder, which
      // gets the parameters and the stroke back from the settings file.
      // Now and then another editor has saved the settings file in UTF-16 or with a UTF-8
      // byte-order mark in between: it is read all the same and written back so.
      const int encoding = uniform(m_rng, 0, 9);
      d = encoding == 0   ? "close, save the settings as UTF-16 elsewhere, start again"
          : encoding == 1 ? "close, save the settings with a UTF-8 mark elsewhere, start again"
                          : "close the window and start again";
      return [this, encoding] {
        // The order matters: the old session unloads first, the file is then re-encoded if chosen,
        // and only after that does the new session load it. The new Session is constructed before
        // the assignment destroys the old one. The action captures this rather than w, which would
        // dangle here.
        m_session->onWindowUnload();
        if (encoding <= 1) {
          reencodeSettings(m_dataFolder, encoding == 0);
        }
        m_session = std::make_unique<Session>(m_ui, m_dataFolder);
        m_session->onWindowLoad();
      };
    }
    // The stroke-definition window.
    if (!stroke.windowOpen) {
      // With the window closed, the whole stroke share goes to opening it, so the other stroke
      // events arise only while it is open.
      d = "click Command14 (open the stroke window)";
      return [&w] { w.main.click(Main::Command14); };
    }
    const int sub = uniform(m_rng, 0, 99);
    if (sub < 4) {
      d = "close the stroke window";
      return [&w, &stroke] { strokeWindowClosedByUser(w, stroke); };
    }
    if (sub < 20) {
      const int id = pick(m_strokeButtons);
      d = "stroke click " + name(w.stroke, id);
      return [&w, id] { w.stroke.click(id); };
    }
    if (sub < 35) {
      const int id = pick(m_strokeBoxes);
      std::string text = chance(m_rng, 0.5) ? sensibleText(m_rng, false, w.stroke.spec(id).name)
                                            : randomBoxText(m_rng);
      d = "stroke type " + name(w.stroke, id) + " = \"" + text.substr(0, 40) + "\"";
      return [&w, id, text = std::move(text)] {
        if (w.stroke.visible(id)) {
          w.stroke.setText(id, text);
        }
      };
    }
    if (sub < 40) {
      const int id = pick(m_strokeScrolls);
      const int value = uniform(m_rng, 0, std::max(0, w.stroke.maximum(id)));
      d = "stroke scroll " + name(w.stroke, id) + " to " + std::to_string(value);
      return [&w, id, value] { w.stroke.setValue(id, value); };
    }
    // One position serves both remaining cases: sub 40 to 69 presses a button there and 70 to 99
    // moves the pointer, 30 values each.
    const int x = uniform(m_rng, -10, kStrokeCanvasSize + 10);
    const int y = uniform(m_rng, -10, kStrokeCanvasSize + 10);
    if (sub < 70) {
      static constexpr std::array<int, 3> kButtons{1, 2, 4};
      const int button = kButtons[static_cast<std::size_t>(uniform(m_rng, 0, 2))];
      d = "stroke canvas button " + std::to_string(button) + " at " + std::to_string(x) + "," +
          std::to_string(y);
      return [&w, &stroke, button, x, y] { strokeCanvasMouseDown(w, stroke, button, x, y); };
    }
    d = "stroke canvas move to " + std::to_string(x) + "," + std::to_string(y);
    return [&w, &stroke, x, y] { strokeCanvasMouseMove(w, stroke, x, y); };
  }

  MonkeyOptions m_options;
  std::mt19937_64 m_rng;
  RandomAnswerUi m_ui;
  std::filesystem::path m_dataFolder;
  // Declared after m_ui because the session is constructed with it; members are destroyed in
  // reverse order, so the session goes before its UI.
  std::unique_ptr<Session> m_session;
  std::vector<int> m_mainButtons, m_mainBoxes, m_mainChecks, m_mainScrolls;
  std::vector<int> m_strokeButtons, m_strokeBoxes, m_strokeScrolls;
  std::deque<std::string> m_recent;
  std::int16_t m_lastPassCount = 0;
  double m_lastPeak = 0.0;
};

} // namespace

// A value that makes sense for the box, so the operations get past their checks and run.
std::string sensibleText(std::mt19937_64 &rng, bool mainWindow, std::string_view name) {
  // Picks one entry with equal probability; begin()[k] is used because an initializer_list has no
  // index operator.
  auto one = [&rng](std::initializer_list<const char *> values) {
    const int k = uniform(rng, 0, static_cast<int>(values.size()) - 1);
    return std::string(values.begin()[k]);
  };
  // The flag is needed because both windows reuse box names: "Text1" has a list in the stroke
  // window but falls through to plainNumber() in the main one, as does any other name without a
  // list.
  if (mainWindow) {
    if (name == "Text17") {
      return one({"0.10", "0.15", "0.20", "0.25", "0.30", "0.35", "0.40", "0.45", "0.50", "0.5"});
    }
    if (name == "Text11" || name == "Text6" || name == "Text8" || name == "Text16") {
      return one({"0.00", "0.05", "0.10", "0.20", "0.30", "-0.1", "0.45"});
    }
    if (name == "Text12") {
      return one({"01", "2", "3", "0.5", "1.5"});
    }
    if (name == "Text9" || name == "Text10") {
      // All of these are at least 10, so clampSlowInputs() leaves them as typed.
      return one({"036", "10", "15", "30", "45", "90", "360"});
    }
    if (name == "Text19") {
      return one({"0.5", "1", "0", "-1", "2"});
    }
    if (name == "Text22") {
      return one({"5.00", "3", "8", "10"});
    }
    if (name == "Text21") {
      return one({"4", "2", "6", "1", "8"});
    }
    if (name == "Text23") {
      return one({"31", "11", "21", "51"});
    }
    if (name == "Text20" || name == "Text24") {
      return one({"", "    ", "A", "1", "test"});
    }
    if (name == "Text18" || name == "Text5") {
      return one({"0", "10", "20", "50", "98", "100"});
    }
    if (name == "Text14" || name == "Text15") {
      return one({"0.20", "0.00", "0.4", "-0.3"});
    }
  } else {
    if (name == "Text1") {
      return one({"06", "3", "5", "10"});
    }
    if (name == "Text2") {
      return one({"05", "1", "3", "10"});
    }
  }
  return plainNumber(rng);
}

std::string randomBoxText(std::mt19937_64 &rng) {
  // The list mixes blanks, non-finite words, numbers beyond the range of double, values on both
  // sides of the 16-bit limits, one just past the largest signed 32-bit integer, and bytes that
  // are not valid UTF-8.
  static const std::array<std::string, 30> kOdd{
      "",       " ",      "garbage", "abc",       "1e400",  "-1e400",  "-0",         "nan",
      "NaN",    "inf",    "-inf",    "0x1p3",     "1,5",    ".",       "-",          "+",
      "e5",     "1e-400", "32767",   "32768",     "-32768", "-32769",  "2147483648", "99999999999",
      "-99999", "0",      "1",       "0.0000001", "面",     "\x80\xff"};
  // Three draws in ten take an odd text, one a long text, one a power of ten, and the other five a
  // plain number.
  switch (uniform(rng, 0, 9)) {
  case 0:
  case 1:
  case 2:
    return kOdd[static_cast<std::size_t>(uniform(rng, 0, static_cast<int>(kOdd.size()) - 1))];
  case 3:
    return longText(rng);
  case 4:
    // Exponents run past both ends of double: 1e309 overflows and 1e-330 underflows to zero.
    return "1e" + std::to_string(uniform(rng, -400, 400));
  default:
    return plainNumber(rng);
  }
}

MonkeyReport runSessionMonkey(const MonkeyOptions &options,
                              const std::filesystem::path &dataFolder) {
  // Each call builds its own session and generators from the options, so runs share only what is
  // in the data folder.
  Monkey monkey(options, dataFolder);
  return monkey.run();
}

} // namespace polishsim::reliability
