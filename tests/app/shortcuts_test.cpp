// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/shortcuts.h"

#include <gtest/gtest.h>

#include <array>

namespace polishsim {
namespace {

int g_redraws = 0;
void countRedraw(Workspace &) { ++g_redraws; }

constexpr std::array<Main, 7> kBoxes{Main::Text8,  Main::Text16, Main::Text11, Main::Text6,
                                     Main::Text12, Main::Text13, Main::Text17};

class ShortcutTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_redraws = 0;
    ws.main.setText(Main::Text8, "0.00");
    ws.main.setText(Main::Text16, "0.00");
    ws.main.setText(Main::Text11, "0.05");
    ws.main.setText(Main::Text6, "0.30");
    ws.main.setText(Main::Text12, "01");
    ws.main.setText(Main::Text13, "000");
    ws.main.setText(Main::Text17, "0.50");
    ws.main.setChecked(Main::Check8, true);
  }
  void press(int key, int shift) { shortcutKeyDown(ws, key, shift, countRedraw); }
  std::array<std::string, kBoxes.size()> boxes() const {
    std::array<std::string, kBoxes.size()> out;
    for (std::size_t i = 0; i < kBoxes.size(); ++i) {
      out[i] = ws.main.text(kBoxes[i]);
    }
    return out;
  }

  RecordingUi ui;
  Workspace ws{ui, "/nonexistent"};
};

struct KeyCase {
  const char *name;
  int key;
  int shift;
  bool userStroke; // Check2
  Main box;
  const char *after; // nullptr: no box changes
  int redraws;
};

class ShortcutRows : public ShortcutTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ShortcutRows, ChangesOnlyItsBoxAndRedraws) {
  const KeyCase &c = GetParam();
  ws.main.setChecked(Main::Check2, c.userStroke);
  auto expected = boxes();
  if (c.after != nullptr) {
    for (std::size_t i = 0; i < kBoxes.size(); ++i) {
      if (kBoxes[i] == c.box) {
        expected[i] = c.after;
      }
    }
  }
  press(c.key, c.shift);
  EXPECT_EQ(boxes(), expected);
  EXPECT_EQ(g_redraws, c.redraws);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShortcutRows,
    ::testing::Values(KeyCase{"Left", kKeyLeft, 0, false, Main::Text8, "-0.01", 2},
                      KeyCase{"CtrlLeft", kKeyLeft, 2, false, Main::Text8, "-0.01", 2},
                      KeyCase{"ShiftRight", kKeyRight, 1, false, Main::Text8, "0.01", 2},
                      KeyCase{"Up", kKeyUp, 0, false, Main::Text16, "-0.01", 2},
                      KeyCase{"AltDown", kKeyDown, 4, false, Main::Text16, "0.01", 2},
                      KeyCase{"W", kKeyW, 0, false, Main::Text11, "0.06", 2},
                      KeyCase{"ShiftW", kKeyW, 1, false, Main::Text11, "0.04", 2},
                      KeyCase{"CtrlW", kKeyW, 2, false, Main::Text11, nullptr, 2},
                      KeyCase{"ShiftCtrlW", kKeyW, 3, false, Main::Text11, nullptr, 2},
                      KeyCase{"H", kKeyH, 0, false, Main::Text6, "0.31", 2},
                      KeyCase{"ShiftH", kKeyH, 1, false, Main::Text6, "0.29", 2},
                      KeyCase{"S", kKeyS, 0, false, Main::Text12, "2", 2},
                      KeyCase{"ShiftS", kKeyS, 1, false, Main::Text12, "0", 2},
                      KeyCase{"P", kKeyP, 0, false, Main::Text13, "1", 2},
                      KeyCase{"ShiftP", kKeyP, 1, false, Main::Text13, "-1", 2},
                      KeyCase{"R", kKeyR, 0, false, Main::Text17, "0.55", 2},
                      KeyCase{"ShiftR", kKeyR, 1, false, Main::Text17, "0.45", 2},
                      KeyCase{"CtrlR", kKeyR, 2, false, Main::Text17, nullptr, 2},
                      KeyCase{"OtherKey", 65, 0, false, Main::Text8, nullptr, 2},
                      // A user-drawn stroke: only the tool radius, and one redraw.
                      KeyCase{"UserStrokeLeft", kKeyLeft, 0, true, Main::Text8, nullptr, 1},
                      KeyCase{"UserStrokeW", kKeyW, 0, true, Main::Text11, nullptr, 1},
                      KeyCase{"UserStrokeShiftS", kKeyS, 1, true, Main::Text12, nullptr, 1},
                      KeyCase{"UserStrokeR", kKeyR, 0, true, Main::Text17, "0.55", 1},
                      KeyCase{"UserStrokeShiftR", kKeyR, 1, true, Main::Text17, "0.45", 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ShortcutTest, NothingHappensWithSKeyUnticked) {
  ws.main.setChecked(Main::Check8, false);
  const auto before = boxes();
  for (int key : {kKeyLeft, kKeyUp, kKeyRight, kKeyDown, kKeyW, kKeyH, kKeyS, kKeyP, kKeyR, 65}) {
    for (int shift : {0, 1}) {
      press(key, shift);
    }
  }
  EXPECT_EQ(boxes(), before);
  EXPECT_EQ(g_redraws, 0);
}

TEST_F(ShortcutTest, ShiftWStepsDownThroughZeroWithoutDrift) {
  const char *expected[] = {"0.04", "0.03", "0.02", "0.01", "0", "-0.01"};
  for (const char *value : expected) {
    press(kKeyW, 1);
    EXPECT_EQ(ws.main.text(Main::Text11), value);
  }
}

TEST_F(ShortcutTest, EachValueIsReReadFromTheBox) {
  // A box the user edited in between: the next step starts from the typed text.
  press(kKeyRight, 0);
  ws.main.setText(Main::Text8, "  0.2abc");
  press(kKeyRight, 0);
  EXPECT_EQ(ws.main.text(Main::Text8), "0.21");
  ws.main.setText(Main::Text8, "junk");
  press(kKeyLeft, 0);
  EXPECT_EQ(ws.main.text(Main::Text8), "-0.01");
}

} // namespace
} // namespace polishsim
