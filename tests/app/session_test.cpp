// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "app/settings_file.h"
#include "tests/support/temp_folder.h"

namespace polishsim {
namespace {

namespace fs = std::filesystem;

class SessionTest : public ::testing::Test {
protected:
  Workspace &ws() { return session.ws(); }

  test_support::TempFolder folder{"polishsim-session"};
  fs::path dir = folder.path();
  RecordingUi ui;
  Session session{ui, dir};
};

TEST_F(SessionTest, OpeningWithoutAFileShowsTheDefaultsAndStartsTheTimer) {
  ASSERT_FALSE(dir.empty());
  session.onWindowLoad();
  EXPECT_EQ(ws().main.text(Main::Label20), "空");
  EXPECT_EQ(ws().main.text(Main::Text11), "0.05");
  EXPECT_EQ(ws().main.text(Main::Text17), "0.50");
  EXPECT_TRUE(ws().main.checked(Main::Option1));
  EXPECT_EQ(ws().strokePath.BL_END, -1);
  EXPECT_TRUE(ws().main.enabled(Main::Timer1));
  EXPECT_EQ(ws().startupTicks, 0);
}

TEST_F(SessionTest, TimerDrawsOnTheThirdTickAndStops) {
  session.onWindowLoad();
  ws().canvas.fillRect(0, 0, kCanvasWidth - 1, kCanvasHeight - 1, kBlack);
  session.onStartupTimer();
  session.onStartupTimer();
  EXPECT_TRUE(ws().main.enabled(Main::Timer1));
  EXPECT_EQ(ws().startupTicks, 2);
  session.onStartupTimer();
  EXPECT_FALSE(ws().main.enabled(Main::Timer1));
  EXPECT_EQ(ws().startupTicks, 0);
}

TEST_F(SessionTest, ClosingSavesEvenWithoutChangesAndClosesTwoWindows) {
  session.onWindowLoad();
  ui.closed.clear();
  const std::size_t messagesBefore = ui.messages.size();
  session.onWindowUnload();
  const IniDocument doc = IniDocument::read(dir / "olku.ini");
  EXPECT_EQ(doc.value("OLKU", "XL"), "0.05");
  EXPECT_EQ(doc.value("OLKU", "BL_END"), "-1");
  const auto closed = [this](WindowId id) {
    return std::count(ui.closed.begin(), ui.closed.end(), id);
  };
  EXPECT_GE(closed(WindowId::Stroke), 1);
  EXPECT_GE(closed(WindowId::Help1), 1);
  EXPECT_EQ(closed(WindowId::Help2), 0);
  EXPECT_EQ(ui.messages.size(), messagesBefore);
}

TEST_F(SessionTest, SaveAndLoadButtonsExchangeParametersBetweenCopies) {
  session.onWindowLoad();
  RecordingUi otherUi;
  Session other(otherUi, dir);
  other.onWindowLoad();
  other.ws().main.setText(Main::Text11, "0.125");
  other.ws().main.setText(Main::Text16, "-0.04");
  other.ws().main.click(Main::Command22);

  ws().grid.removal.at(3, -4) = 2.5;
  ws().grid.averagedRemoval.at(0, 0) = 1.0;
  ws().grid.passCount = 4;
  ws().main.setText(Main::Label20, "4");
  ws().main.click(Main::Command23);
  EXPECT_EQ(ws().main.text(Main::Text11), "0.125");
  EXPECT_EQ(ws().main.text(Main::Text16), "-0.04");
  EXPECT_EQ(ws().grid.removal.at(3, -4), 0.0);
  EXPECT_EQ(ws().grid.averagedRemoval.at(0, 0), 0.0);
  EXPECT_EQ(ws().grid.passCount, 0);
  EXPECT_EQ(ws().main.text(Main::Label20), "空");
}

TEST_F(SessionTest, KeysReachTheShortcuts) {
  session.onWindowLoad();
  ASSERT_TRUE(ws().main.checked(Main::Check8));
  session.onKeyDown(87, 0);
  EXPECT_EQ(ws().main.text(Main::Text11), "0.06");
  session.onKeyDown(82, 1);
  EXPECT_EQ(ws().main.text(Main::Text17), "0.45");
}

} // namespace
} // namespace polishsim
