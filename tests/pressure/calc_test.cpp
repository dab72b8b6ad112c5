// SPDX-License-Identifier: GPL-3.0-or-later

// The coefficient calculation: step rule, order of operations, the question, the hardening
// against a zero force, the labels and the canvas, and the three small commands.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/commands.h"
#include "common/constants.h"
#include "common/ui_services.h"
#include "common/workspace.h"
#include "pressure/builtin_tables.h"
#include "pressure/pressure_calc.h"

namespace polishsim {
namespace {

// Followed by the row at which the run stopped.
const std::string kNoForceMessage =
    " 全荷重が 0 になったため、B を求められません。計算を中止します。 行 ";

const BuiltinPressureTable &builtin(double radius, bool mot) {
  for (const BuiltinPressureTable &t : builtinPressureTables()) {
    if (t.radius == radius && (mot ? t.mot : t.tot)) {
      return t;
    }
  }
  throw std::runtime_error("no such table");
}

class CalcButtons : public ::testing::Test {
protected:
  CalcButtons() {
    connectCommands(ws, states, {CommandArea::Pressure});
    ws.main.setChecked(Main::Option1, true);
    ws.canvas.setTextLog(&texts);
  }
  void rows(double radius, int from, int to, bool mot = true) {
    ws.main.setText(Main::Text17, formatGeneral(radius));
    ws.main.setText(Main::Text18, formatInteger(from));
    ws.main.setText(Main::Text5, formatInteger(to));
    ws.main.setChecked(mot ? Main::Option1 : Main::Option2, true);
  }
  RecordingUi ui;
  Workspace ws{ui, "."};
  CommandStates states;
  std::vector<CanvasText> texts;
};

TEST_F(CalcButtons, Mot035FirstRowsEqualTheBuiltInTable) {
  rows(0.35, 0, 12);
  ws.main.click(Main::Command20);
  // Row 0: the concentric moment is a tiny positive residue, so A moves by -1 before the test.
  EXPECT_EQ(ws.pressure.a[0], -1.0);
  EXPECT_EQ(ws.pressure.b[0], 1.0);
  const BuiltinPressureTable &t = builtin(0.35, true);
  for (int k = 1; k <= 12; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(ws.pressure.a[k], t.a[k]);
    EXPECT_EQ(ws.pressure.b[k], t.b[k]);
    EXPECT_LT(std::fabs(ws.pressure.ew[k]), kForceTolerance);
  }
  EXPECT_NEAR(ws.pressure.a[1], -0.1633911133, 5e-11);
  EXPECT_NEAR(ws.pressure.b[1], 1.057341308, 5e-10);
  EXPECT_NEAR(ws.pressure.a[10], -1.633659363, 5e-10);
  EXPECT_NEAR(ws.pressure.b[10], 1.571961855, 5e-10);
  EXPECT_EQ(ws.pressure.a[13], 0.0);
  EXPECT_EQ(ws.pressure.lastIndex, 0);
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ws.main.text(Main::Label7), "012");
  EXPECT_EQ(ws.main.text(Main::Label1), formatPattern(ws.pressure.a[12], "000.000000000000000"));
  EXPECT_EQ(ws.main.text(Main::Label3), formatPattern(ws.pressure.b[12], "000.000000000000000"));
  EXPECT_EQ(ws.main.text(Main::Label4), formatPattern(ws.pressure.em[12], "000.000000000000000"));
  EXPECT_GT(ui.pumps, 12);
}

TEST_F(CalcButtons, EveryIterationWritesItsCountersOnTheCanvas) {
  rows(0.35, 5, 5);
  ws.canvas.fillRect(500, 0, 679, 465, kWhite);
  ws.main.click(Main::Command20);
  ASSERT_GE(texts.size(), 5u);
  const std::size_t n = texts.size();
  EXPECT_EQ(n % 5, 0u);
  const CanvasText &k = texts[n - 5];
  EXPECT_EQ(k.text, "5");
  EXPECT_EQ(k.x, 544);
  EXPECT_EQ(k.y, 44);
  EXPECT_EQ(k.colour, kGreen);
  EXPECT_EQ(k.pointSize, 9.0);
  EXPECT_EQ(texts[n - 4].x, 584);
  EXPECT_EQ(texts[n - 3].x, 624);
  EXPECT_EQ(texts[n - 2].text, formatPattern(ws.pressure.em[5], "00.000000000"));
  EXPECT_EQ(texts[n - 1].y, 64);
  EXPECT_EQ(texts[n - 1].text,
            formatPattern(ws.pressure.ew[5] + 0.35 * 0.35 * kPi, "00.000000000"));
  // The right-hand area was cleared to black.
  EXPECT_EQ(ws.canvas.at(679, 465), kBlack);
  EXPECT_EQ(ws.canvas.at(501, 0), kBlack);
}

// Both calculations read their radius from the box for themselves; the tool radius the last pass
// or map used stays, as the profile export's heading shows it.
TEST_F(CalcButtons, TheCalculationsLeaveTheLastUsedToolRadiusAlone) {
  for (const Main button : {Main::Command20, Main::Command5}) {
    ws.toolr = 0.25;
    rows(0.35, 1, 1);
    ws.main.click(button);
    EXPECT_EQ(ws.toolr, 0.25) << static_cast<int>(button);
    EXPECT_NE(ws.pressure.a[1], 0.0) << static_cast<int>(button);
  }
}

TEST_F(CalcButtons, StartAfterEndComputesNothing) {
  rows(0.35, 5, 4);
  ws.pressure.a.fill(7.0);
  ws.main.setText(Main::Label7, "x");
  ws.main.click(Main::Command20);
  for (double a : ws.pressure.a) {
    ASSERT_EQ(a, 7.0);
  }
  EXPECT_EQ(ws.main.text(Main::Label7), "x");
  EXPECT_TRUE(texts.empty());
}

TEST_F(CalcButtons, RowNotConvergingKeepsWhatTheLastCycleLeft) {
  // MOT 0.10 from row 0: the force of row 16 never meets the tolerance in 21 cycles; answering
  // Yes at cycles 3, 5 and 8 lets all of them run, as the built-in table was made.
  rows(0.10, 0, 16);
  ui.defaultAnswer = true;
  ws.main.click(Main::Command20);
  ASSERT_GE(ui.questions.size(), 3u);
  EXPECT_EQ(ui.questions.size() % 3, 0u);
  EXPECT_EQ(ui.questions[0], kConvergenceQuestion);
  const BuiltinPressureTable &t = builtin(0.10, true);
  for (int k = 1; k <= 16; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(ws.pressure.a[k], t.a[k]);
    EXPECT_EQ(ws.pressure.b[k], t.b[k]);
  }
  EXPECT_GE(std::fabs(ws.pressure.ew[16]), kForceTolerance);
}

TEST_F(CalcButtons, AnsweringNoEndsTheWholeRunAtOnce) {
  rows(0.10, 0, 16);
  ui.answers = {false};
  // The same rows run headless and told No as well.
  CoefficientRun run{CoefficientForm::Overlap, 0.10, 0, 16, true, 0.10 * 0.10 * kPi};
  struct Count : CoefficientObserver {
    bool askContinue() override { return false; }
    void iterated(int k, int n, int, double, double, double, double, double) override {
      lastK = k;
      lastN = n;
    }
    int lastK = -1;
    int lastN = -1;
  } no;
  PressureTable expected;
  const CoefficientOutcome outcome =
      runCoefficientCalculation(run, expected, headlessEvaluator(run), no);
  EXPECT_EQ(outcome.end, CoefficientEnd::Declined);
  ws.main.click(Main::Command20);
  ASSERT_EQ(ui.questions.size(), 1u);
  // The question came at cycle 3, before any of its iterations: the row keeps cycle 2.
  EXPECT_EQ(no.lastN, 2);
  ASSERT_GE(no.lastK, 1);
  for (int k = 0; k < kPressureRows; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(ws.pressure.a[k], expected.a[k]);
    EXPECT_EQ(ws.pressure.b[k], expected.b[k]);
    EXPECT_EQ(ws.pressure.ew[k], expected.ew[k]);
    if (k > no.lastK) {
      EXPECT_EQ(ws.pressure.a[k], 0.0);
    }
  }
  EXPECT_NE(ws.pressure.a[no.lastK], 0.0);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CalcButtons, ZeroForceStopsWithAMessageAndKeepsEarlierRows) {
  // MOT, tool 0.2: once it overhangs the edge (offset above 0.3, row 61) the strips count no
  // contact, F = 0, and B cannot be rescaled: the run stops at that row.
  rows(0.20, 61, 62);
  ws.pressure.a.fill(7.0);
  ws.main.click(Main::Command20);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], kNoForceMessage + "61");
  EXPECT_TRUE(std::isfinite(ws.pressure.a[61]));
  EXPECT_EQ(ws.pressure.b[61], 1.0);
  EXPECT_EQ(ws.pressure.ew[61], -0.2 * 0.2 * kPi);
  EXPECT_EQ(ws.pressure.a[60], 7.0);
  EXPECT_EQ(ws.pressure.a[62], 7.0);
}

TEST_F(CalcButtons, ZeroForceMidRunKeepsTheRowsBefore) {
  // MOT 0.35 past its table: beyond some row the large steps drive A so low that only the
  // first strip (of zero area) has pressure. The rows before it stay as computed.
  rows(0.35, 60, 80);
  ui.defaultAnswer = true;
  ws.pressure.a.fill(7.0);
  ws.main.click(Main::Command20);
  ASSERT_EQ(ui.messages.size(), 1u);
  const auto at = ui.messages[0].rfind(' ');
  const int stopped = std::stoi(ui.messages[0].substr(at + 1));
  EXPECT_EQ(ui.messages[0], kNoForceMessage + std::to_string(stopped));
  ASSERT_GT(stopped, 60);
  ASSERT_LE(stopped, 80);
  for (int k = 60; k < stopped; ++k) {
    EXPECT_NE(ws.pressure.a[k], 7.0) << k;
    EXPECT_TRUE(std::isfinite(ws.pressure.b[k])) << k;
  }
  for (int k = stopped + 1; k <= 80; ++k) {
    EXPECT_EQ(ws.pressure.a[k], 7.0) << k;
  }
}

TEST_F(CalcButtons, SameSizeRowsStartAfreshAndNeverAsk) {
  ws.main.setText(Main::Text17, "0.3"); // not used: the tool has the mirror's size
  ws.main.setText(Main::Text18, "40");
  ws.main.setText(Main::Text5, "41");
  ws.main.click(Main::Command5);
  EXPECT_TRUE(ui.questions.empty());
  const double a41 = ws.pressure.a[41];
  const double b41 = ws.pressure.b[41];
  ws.pressure.a.fill(0);
  ws.main.setText(Main::Text18, "41");
  ws.main.click(Main::Command5);
  EXPECT_EQ(ws.pressure.a[41], a41);
  EXPECT_EQ(ws.pressure.b[41], b41);
  EXPECT_NEAR(ws.pressure.ew[41], 0.0, kForceTolerance);
  EXPECT_EQ(ws.main.text(Main::Label7), "041");
}

TEST_F(CalcButtons, ClearKeepsErrorsAndLastIndex) {
  ws.pressure.a.fill(1.5);
  ws.pressure.b.fill(2.5);
  ws.pressure.ew.fill(3.5);
  ws.pressure.em.fill(4.5);
  ws.pressure.lastIndex = 66;
  ws.main.click(Main::Command16);
  for (int i = 0; i < kPressureRows; ++i) {
    ASSERT_EQ(ws.pressure.a[i], 0.0);
    ASSERT_EQ(ws.pressure.b[i], 0.0);
    ASSERT_EQ(ws.pressure.ew[i], 3.5);
    ASSERT_EQ(ws.pressure.em[i], 4.5);
  }
  EXPECT_EQ(ws.pressure.lastIndex, 66);
}

struct PresetCase {
  const char *text4;
  const char *text4After;
  const char *offset;
  const char *a;
  const char *b;
};

TEST_F(CalcButtons, LensPresets) {
  const PresetCase cases[] = {
      {"", "5", "0.05", "-0.475979", "1.292863"},
      {"0", "5", "0.05", "-0.475979", "1.292863"},
      {"10", "10", "0.1", "-1.144342", "1.657929"},
      {"45.2", "45.2", "0.45", "-317.171929", "36.566535"},
      {"7", "7", "keep", "keep", "keep"},
  };
  for (const PresetCase &c : cases) {
    SCOPED_TRACE(c.text4);
    ws.main.setText(Main::Text1, "keep");
    ws.main.setText(Main::Text2, "keep");
    ws.main.setText(Main::Text3, "keep");
    ws.main.setText(Main::Text4, c.text4);
    ws.main.click(Main::Command4);
    EXPECT_EQ(ws.main.text(Main::Text4), c.text4After);
    EXPECT_EQ(ws.main.text(Main::Text1), c.offset);
    EXPECT_EQ(ws.main.text(Main::Text2), c.a);
    EXPECT_EQ(ws.main.text(Main::Text3), c.b);
  }
}

struct StepCase {
  int k;
  double r;
  bool mot;
  double step;
};

TEST(CoefficientStep, RuleByRowRadiusAndArrangement) {
  const StepCase cases[] = {
      {0, 0.35, true, -1.0},     {50, 0.35, true, -1.0},   {51, 0.35, true, -3.5},
      {59, 0.35, true, -3.5},    {60, 0.35, true, -80.0},  {60, 0.30, true, -3.5},
      {67, 0.30, true, -3.5},    {68, 0.30, true, -12.0},  {73, 0.30, true, -12.0},
      {74, 0.30, true, -30.0},   {97, 0.50, true, -30.0},  {60, 0.45, true, -80.0},
      {33, 0.20, false, -90.0},  {32, 0.20, false, -1.0},  {33, 0.20, true, -1.0},
      {35, 0.25, false, -80.0},  {45, 0.30, false, -80.0}, {60, 0.35, false, -80.0},
      {75, 0.40, false, -180.0}, {74, 0.40, false, -30.0}, {85, 0.45, false, -180.0},
      {85, 0.48, false, -30.0},
  };
  for (const StepCase &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.k << " " << c.r << " " << c.mot);
    EXPECT_EQ(coefficientStep(CoefficientForm::Overlap, c.k, c.k * 0.005, c.r, c.mot), c.step);
  }
  // The form for two equal discs keeps the steps by offset alone.
  const StepCase sameSize[] = {{50, 0.5, true, -1.0},   {51, 0.5, true, -3.5},
                               {71, 0.5, true, -18.5},  {91, 0.5, true, -98.5},
                               {95, 0.5, true, -398.5}, {97, 0.5, true, -90.5}};
  for (const StepCase &c : sameSize) {
    EXPECT_EQ(coefficientStep(CoefficientForm::SameSize, c.k, c.k * 0.005, c.r, c.mot), c.step);
  }
}

// A scripted evaluation: records each call, answers from a rule.
struct Call {
  double d;
  double a;
  double b;
};

struct RecordingObserver : CoefficientObserver {
  bool askContinue() override { return true; }
  void iterated(int k, int n, int m, double a, double s, double, double, double) override {
    steps.push_back({k, n, m, a, s});
  }
  struct Step {
    int k, n, m;
    double a, s;
  };
  std::vector<Step> steps;
};

TEST(CoefficientCalculation, OrderInsideAnIteration) {
  // M > 0 on the first call, then 0: A moves by s, then s is halved and A moved back by it; the
  // stored moment is the one before the last move.
  std::vector<Call> calls;
  const LoadEvaluator eval = [&](double d, double a, double b) {
    calls.push_back({d, a, b});
    return LoadIntegral{calls.size() == 1 ? 1.0 : 0.0, 1.0};
  };
  CoefficientRun run{CoefficientForm::Overlap, 0.20, 33, 33, false, 1.0};
  RecordingObserver obs;
  PressureTable t;
  runCoefficientCalculation(run, t, eval, obs);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].a, 0.0);
  EXPECT_EQ(calls[0].b, 1.0);
  EXPECT_EQ(calls[0].d, 33 * 0.005);
  EXPECT_EQ(calls[1].a, -90.0); // TOT 0.20, row 33: step -90 from the first cycle on
  EXPECT_EQ(t.a[33], -90.0 + 45.0);
  EXPECT_EQ(t.em[33], 0.0);
  EXPECT_EQ(t.ew[33], 0.0);
}

TEST(CoefficientCalculation, RescaleCarriesToTheNextRowAndRow98RestartsAt230) {
  // The force is always twice the target in the first cycle of a row, right in the second.
  std::vector<Call> calls;
  int cycleCall = 0;
  const LoadEvaluator eval = [&](double d, double a, double b) {
    calls.push_back({d, a, b});
    ++cycleCall;
    return LoadIntegral{0.0, cycleCall % 2 == 1 ? 2.0 : 1.0};
  };
  CoefficientRun run{CoefficientForm::Overlap, 0.5, 96, 98, true, 1.0};
  RecordingObserver obs;
  PressureTable t;
  runCoefficientCalculation(run, t, eval, obs);
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].b, 1.0);
  EXPECT_EQ(calls[1].b, 0.5); // rescaled: target * B / F
  EXPECT_EQ(calls[2].b, 0.5); // row 97 carries the last rescaled B
  EXPECT_EQ(calls[3].b, 0.25);
  EXPECT_EQ(calls[4].b, 230.0); // row 98 starts from 230 whatever row 97 gave
  EXPECT_EQ(calls[5].b, 115.0);
  EXPECT_EQ(t.b[98], 115.0);
  // A carries too: each cycle moves it once (M = 0: s halved, A -= s).
  // A carries from the last cycle whose force failed, not from the row's end: step -30 (row 96
  // and on), M = 0 halves it and moves A by +15 per cycle.
  EXPECT_EQ(calls[1].a, 15.0);
  EXPECT_EQ(calls[2].a, 15.0);
  EXPECT_EQ(t.a[96], 30.0);
  EXPECT_EQ(calls[4].a, 30.0);
}

TEST(CoefficientCalculation, NonFiniteForceStopsLikeAZeroForce) {
  const LoadEvaluator eval = [](double, double, double) {
    return LoadIntegral{0.0, std::numeric_limits<double>::infinity()};
  };
  CoefficientRun run{CoefficientForm::Overlap, 0.3, 3, 5, true, 1.0};
  RecordingObserver obs;
  PressureTable t;
  const CoefficientOutcome out = runCoefficientCalculation(run, t, eval, obs);
  EXPECT_EQ(out.end, CoefficientEnd::NoForce);
  EXPECT_EQ(out.lastRow, 3);
  EXPECT_EQ(t.b[3], 1.0);
  EXPECT_EQ(t.b[4], 0.0);
}

TEST(CoefficientCalculation, RowsOutsideTheTableAreSkipped) {
  int calls = 0;
  const LoadEvaluator eval = [&](double, double, double) {
    ++calls;
    return LoadIntegral{0.0, 1.0};
  };
  CoefficientRun run{CoefficientForm::Overlap, 0.3, -2, 0, true, 1.0};
  RecordingObserver obs;
  PressureTable t;
  runCoefficientCalculation(run, t, eval, obs);
  EXPECT_EQ(calls, 1); // row 0 only
  run.kStart = 100;
  run.kEnd = 200;
  runCoefficientCalculation(run, t, eval, obs);
  EXPECT_EQ(calls, 2); // row 100 only
}

} // namespace
} // namespace polishsim
