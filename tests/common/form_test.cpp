// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/form.h"

#include <gtest/gtest.h>

#include "common/main_controls.h"

namespace polishsim {
namespace {

// Exercises a form built from the main window's control table: lookup by name, layout, change
// handlers, the observer and the starting values. Each test gets a fresh form and a zero click
// count, so no state passes from one to the next. Handlers are set first, then the controls are
// changed, and the counts show which changes were reported.
class MainFormTest : public ::testing::Test {
protected:
  Form form{mainControlSpecs()};
  int clicks = 0;
};

// The way from index to name and back must end at the same index, so two controls sharing a name
// would fail here.
TEST_F(MainFormTest, EveryControlIsFoundByItsName) {
  for (std::size_t id = 0; id < form.count(); ++id) {
    EXPECT_EQ(form.find(form.spec(static_cast<int>(id)).name), static_cast<int>(id));
  }
  EXPECT_EQ(form.find("NoSuchControl"), -1);
}

TEST_F(MainFormTest, ControlsBeyondLieRightOfTheNormalWidth) {
  for (std::size_t id = 0; id < form.count(); ++id) {
    const ControlSpec &s = form.spec(static_cast<int>(id));
    if (s.beyond) {
      // A control marked beyond is checked whether or not it has a parent; the opposite check
      // leaves out timers and controls with a parent.
      EXPECT_GE(s.x, kMainClientWidth) << s.name;
    } else if (s.parent < 0 && s.kind != ControlKind::Timer) {
      EXPECT_LT(s.x, kMainClientWidth) << s.name;
    }
  }
}

TEST_F(MainFormTest, CheckBoxHandlerRunsOnlyWhenTheStateChanges) {
  form.setHandler(Main::Check6, [this] { ++clicks; });
  form.setChecked(Main::Check6, false);
  EXPECT_EQ(clicks, 0);
  form.setChecked(Main::Check6, true);
  form.setChecked(Main::Check6, true);
  EXPECT_EQ(clicks, 1);
  // A click flips the box from on to off, which is a change of state and so the second run.
  form.click(Main::Check6);
  EXPECT_FALSE(form.checked(Main::Check6));
  EXPECT_EQ(clicks, 2);
}

TEST_F(MainFormTest, OptionButtonsAreExclusiveAndAClickOnTheOneOnChangesNothing) {
  int option1 = 0;
  int option2 = 0;
  form.setHandler(Main::Option1, [&] { ++option1; });
  form.setHandler(Main::Option2, [&] { ++option2; });
  form.click(Main::Option1);
  EXPECT_TRUE(form.checked(Main::Option1));
  form.click(Main::Option2);
  EXPECT_TRUE(form.checked(Main::Option2));
  EXPECT_FALSE(form.checked(Main::Option1));
  form.click(Main::Option2);
  // Option1 was also switched off by the click on Option2, yet its count stays 1: only being
  // switched on runs the handler.
  EXPECT_EQ(option1, 1);
  EXPECT_EQ(option2, 1);
}

TEST_F(MainFormTest, ScrollBarChangeRunsWhenTheValueMovesAndStaysInRange) {
  form.setHandler(Main::kenma, [this] { ++clicks; });
  EXPECT_EQ(form.maximum(Main::kenma), 60);
  EXPECT_EQ(form.value(Main::kenma), 50);
  form.setValue(Main::kenma, 50);
  EXPECT_EQ(clicks, 0);
  form.setValue(Main::kenma, 55);
  // The value is cut to the maximum of 60, which still moves it from 55 and so counts as the
  // second change.
  form.setValue(Main::kenma, 500);
  EXPECT_EQ(form.value(Main::kenma), 60);
  EXPECT_EQ(clicks, 2);
  form.setMaximum(Main::kenma, 600);
  form.setValue(Main::kenma, 500);
  EXPECT_EQ(form.value(Main::kenma), 500);
}

TEST_F(MainFormTest, ObserverHearsOfEveryChangeButNotOfNonChanges) {
  std::vector<int> seen;
  form.setObserver([&](int id) { seen.push_back(id); });
  // The control already shows its own name as text, so this call changes nothing and the observer
  // stays silent.
  form.setText(Main::Text11, "Text11");
  form.setText(Main::Text11, "0.05");
  form.setVisible(Main::Text6, false);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], Form::idx(Main::Text11));
  EXPECT_EQ(seen[1], Form::idx(Main::Text6));
}

TEST_F(MainFormTest, DesignTimeTextsAndHiddenProgressBar) {
  EXPECT_EQ(form.text(Main::Text19), "0.5");
  EXPECT_EQ(form.text(Main::Text22), "5.0");
  EXPECT_EQ(form.text(Main::Command8), "磨き");
  EXPECT_FALSE(form.visible(Main::ProgressBar1));
  EXPECT_DOUBLE_EQ(form.number(Main::Text23), 31.0);
}

} // namespace
} // namespace polishsim
