// SPDX-License-Identifier: GPL-3.0-or-later

// The coefficient buttons draw only the states the window can show; the canvas, the labels and
// the table end exactly as drawing every evaluation leaves them, and a stop keeps what was done.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/commands.h"
#include "common/ui_services.h"
#include "common/workspace.h"
#include "pressure/pressure_calc.h"

namespace polishsim {
namespace {

// Text as a row of pixels whose colour holds the character and the text's colour, so that a
// text drawn in the wrong place, or not drawn, changes the canvas.
class PixelText final : public TextRenderer {
public:
  void drawText(RasterCanvas &canvas, const CanvasText &text) override {
    for (std::size_t n = 0; n < text.text.size(); ++n) {
      const auto c = static_cast<std::uint8_t>(text.text[n]);
      canvas.setPixel(static_cast<int>(text.x) + static_cast<int>(n), static_cast<int>(text.y),
                      Rgb{c, text.colour.g, static_cast<std::uint8_t>(text.pointSize)});
    }
  }
};

// Repaints at every evaluation (what the buttons once drew) or never before the end.
class EveryEvaluationUi final : public RecordingUi {
public:
  bool repaintDue() override { return true; }
};
class NeverUi final : public RecordingUi {
public:
  bool repaintDue() override { return false; }
};

struct CalcCase {
  std::string name;
  Main button;
  double radius;
  int from;
  int to;
  bool mot;
  bool answer; // to the convergence question
};

void PrintTo(const CalcCase &c, std::ostream *os) { *os << c.name; }

struct Window {
  explicit Window(std::unique_ptr<RecordingUi> recording) : ui(std::move(recording)), ws(*ui, ".") {
    connectCommands(ws, states, {CommandArea::Pressure});
    ws.canvas.setTextRenderer(&text);
  }
  void click(const CalcCase &c) {
    ws.main.setText(Main::Text17, formatGeneral(c.radius));
    ws.main.setText(Main::Text18, formatInteger(c.from));
    ws.main.setText(Main::Text5, formatInteger(c.to));
    ws.main.setChecked(c.mot ? Main::Option1 : Main::Option2, true);
    ws.pressure.a.fill(7.0);
    ws.pressure.b.fill(3.0);
    ui->defaultAnswer = c.answer;
    ws.main.click(c.button);
  }
  std::unique_ptr<RecordingUi> ui;
  Workspace ws;
  CommandStates states;
  PixelText text;
};

class CalcDrawing : public ::testing::TestWithParam<CalcCase> {};

TEST_P(CalcDrawing, EndsAsDrawingEveryEvaluationLeavesIt) {
  Window every(std::make_unique<EveryEvaluationUi>());
  Window usual(std::make_unique<RecordingUi>());
  Window atEnd(std::make_unique<NeverUi>());
  for (Window *r : {&every, &usual, &atEnd}) {
    r->click(GetParam());
  }
  for (Window *r : {&usual, &atEnd}) {
    EXPECT_EQ(r->ui->questions, every.ui->questions);
    EXPECT_EQ(r->ui->messages, every.ui->messages);
    for (const Main label : {Main::Label1, Main::Label2, Main::Label3, Main::Label4, Main::Label5,
                             Main::Label6, Main::Label7}) {
      EXPECT_EQ(r->ws.main.text(label), every.ws.main.text(label))
          << every.ws.main.spec(label).name;
    }
    EXPECT_TRUE(r->ws.pressure.a == every.ws.pressure.a);
    EXPECT_TRUE(r->ws.pressure.b == every.ws.pressure.b);
    EXPECT_TRUE(r->ws.pressure.em == every.ws.pressure.em);
    EXPECT_TRUE(r->ws.pressure.ew == every.ws.pressure.ew);
    int differing = 0;
    for (int y = 0; y < every.ws.canvas.height(); ++y) {
      for (int x = 0; x < every.ws.canvas.width(); ++x) {
        differing += r->ws.canvas.at(x, y) == every.ws.canvas.at(x, y) ? 0 : 1;
      }
    }
    EXPECT_EQ(differing, 0);
  }
  // Something was drawn: the plot and the counters.
  EXPECT_NE(every.ws.main.text(Main::Label7), "");
  int lit = 0;
  for (int y = 0; y < every.ws.canvas.height(); ++y) {
    for (int x = 0; x < every.ws.canvas.width(); ++x) {
      lit += every.ws.canvas.at(x, y) == kBlack ? 0 : 1;
    }
  }
  EXPECT_GT(lit, 20);
  // The window still repainted during the run.
  EXPECT_GT(atEnd.ui->pumps, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CalcDrawing,
    ::testing::Values(CalcCase{"Mot035", Main::Command20, 0.35, 0, 12, true, true},
                      CalcCase{"Tot030", Main::Command20, 0.30, 40, 50, false, true},
                      CalcCase{"Mot010Questions", Main::Command20, 0.10, 0, 16, true, true},
                      CalcCase{"Mot010AnsweredNo", Main::Command20, 0.10, 0, 16, true, false},
                      CalcCase{"Mot020NoForce", Main::Command20, 0.20, 60, 62, true, true},
                      CalcCase{"SameSize", Main::Command5, 0.50, 0, 40, true, true}),
    [](const auto &info) { return info.param.name; });

// A stop asked for in the middle of a row: the rows before it are as a full run gives them, the
// row under way and those after keep their earlier values, and the message names the row.
TEST(CalcStop, KeepsTheRowsDoneAndTheRestAsTheyWere) {
  const CalcCase c{"Mot035", Main::Command20, 0.35, 0, 30, true, true};
  Window full(std::make_unique<RecordingUi>());
  full.click(c);
  Window stopped(std::make_unique<RecordingUi>());
  stopped.ui->stopAtPump = 300;
  stopped.click(c);
  EXPECT_EQ(stopped.ui->pumps, 300);
  ASSERT_EQ(stopped.ui->messages.size(), 1u);
  const std::string &message = stopped.ui->messages[0];
  ASSERT_EQ(message.rfind(kStoppedMessage, 0), 0u) << message;
  const int row = std::stoi(message.substr(std::string(kStoppedMessage).size()));
  EXPECT_GT(row, 0);
  EXPECT_LT(row, 30);
  EXPECT_EQ(message, kStoppedMessage + std::to_string(row) + kStoppedMessageEnd);
  for (int k = 0; k < kPressureRows; ++k) {
    SCOPED_TRACE(k);
    const auto u = static_cast<std::size_t>(k);
    if (k < row) {
      EXPECT_EQ(stopped.ws.pressure.a[u], full.ws.pressure.a[u]);
      EXPECT_EQ(stopped.ws.pressure.b[u], full.ws.pressure.b[u]);
    } else {
      EXPECT_EQ(stopped.ws.pressure.a[u], 7.0);
      EXPECT_EQ(stopped.ws.pressure.b[u], 3.0);
    }
  }
  // The canvas shows where the run stopped.
  EXPECT_EQ(stopped.ws.main.text(Main::Label7), formatPattern(row, "000"));
}

} // namespace
} // namespace polishsim
