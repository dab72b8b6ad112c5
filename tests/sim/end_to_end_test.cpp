// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cmath>

#include "app/commands.h"
#include "sim/polishing_pass.h"
#include "sim/result_views.h"
#include "sim_fixture.h"

// A polish and a full-circle average with the default parameters, checked against figures
// computed independently by tests/sim/reference/default_run.py.
namespace polishsim {
namespace {

using testing::SimFixture;

struct Summary {
  long sum = 0;
  int white = 0;
  int pixels = 0;
};

// Grey levels of a picture centred at (cx, cy), away from the mesh lines, the rim and (for the
// top-left picture) the box around the stroke track; the same mask as the reference script.
Summary summarise(const RasterCanvas &c, int cx, int cy, bool excludeTrack) {
  Summary s;
  for (int i = -100; i <= 100; ++i) {
    for (int j = -100; j <= 100; ++j) {
      const int px = cx + i;
      const int py = cy + j;
      if ((px - (cx - 100)) % 20 == 0 || (py - (cy - 100)) % 20 == 0)
        continue;
      if (std::hypot(px - cx, py - cy) >= 97)
        continue;
      if (excludeTrack && px >= 86 && px <= 114 && py >= 36 && py <= 164)
        continue;
      const Rgb p = c.at(px, py);
      EXPECT_TRUE(p.r == p.g && p.g == p.b) << px << "," << py;
      s.sum += p.r;
      s.white += p.r == 255;
      ++s.pixels;
    }
  }
  return s;
}

struct Sample {
  int i, j, removalGrey, averageGrey;
};

class DefaultRun : public SimFixture {
protected:
  DefaultRun() { connectCommands(ws, states, {CommandArea::Sim}); }
  CommandStates states;
};

TEST_F(DefaultRun, PolishAndAverageMatchTheReferenceFigures) {
  ws.main.click(Main::Command8);
  ASSERT_TRUE(ui.messages.empty());
  EXPECT_EQ(ws.main.text(Main::Label20), "01");
  // The centre lies under the tool at every step: the sum of the ten chords.
  EXPECT_DOUBLE_EQ(ws.grid.removal.at(0, 0), 1.2154274962005636);

  const Summary removal = summarise(ws.canvas, 100, 100, true);
  EXPECT_EQ(removal.pixels, 23268);
  EXPECT_EQ(removal.sum, 4713329);
  EXPECT_EQ(removal.white, 6452);

  ws.main.click(Main::Command10);
  ASSERT_TRUE(ui.messages.empty());
  EXPECT_DOUBLE_EQ(ws.profile.peakAverageRemoval, 12.154274962005635);
  EXPECT_DOUBLE_EQ(ws.profile.rawRemoval[0], 12.154274962005635);
  EXPECT_DOUBLE_EQ(ws.profile.rawRemoval[50], 11.583419848216176);
  EXPECT_DOUBLE_EQ(ws.profile.rawRemoval[-100], 5.7917099241080878);

  const Summary average = summarise(ws.canvas, 350, 100, false);
  EXPECT_EQ(average.pixels, 26684);
  EXPECT_EQ(average.sum, 5546945);
  EXPECT_EQ(average.white, 5432);

  // Points away from the mesh lines and the track.
  const Sample samples[] = {{33, 3, 255, 255},   {-45, 71, 165, 177}, {81, -11, 225, 181},
                            {-93, 5, 98, 136},   {51, 49, 188, 199},  {-71, -59, 165, 151},
                            {25, -85, 165, 159}, {-27, 37, 255, 249}};
  for (const Sample &s : samples) {
    const auto g1 = static_cast<std::uint8_t>(s.removalGrey);
    const auto g2 = static_cast<std::uint8_t>(s.averageGrey);
    EXPECT_EQ(ws.canvas.at(100 + s.i, 100 + s.j), (Rgb{g1, g1, g1})) << s.i << "," << s.j;
    EXPECT_EQ(ws.canvas.at(350 + s.i, 100 + s.j), (Rgb{g2, g2, g2})) << s.i << "," << s.j;
  }

  // The removal profile in the bottom centre.
  const int profile[][2] = {{-100, 317}, {-60, 377}, {-20, 390}, {0, 390},
                            {40, 390},   {99, 317},  {100, 317}};
  for (const auto &p : profile) {
    EXPECT_EQ(ws.canvas.at(350 + p[0], p[1]), kGreen) << p[0];
  }
  // Frame, rims, mesh and the track over the removal picture.
  EXPECT_EQ(ws.canvas.at(260, 390), kViewMeshColour);
  EXPECT_EQ(ws.canvas.at(350, 0), kGreen);
  EXPECT_EQ(ws.canvas.at(100, 200), kGreen);
  EXPECT_EQ(ws.canvas.at(110, 100), kTrackColour);
  EXPECT_EQ(ws.canvas.at(100, 40), kTrackColour);
  EXPECT_EQ(ws.canvas.at(40, 30), kResultMeshColour);
  EXPECT_EQ(ws.canvas.at(290, 30), kResultMeshColour);
  EXPECT_FALSE(ws.main.visible(Main::ProgressBar1));
}

// A stroke whose tool never comes onto the mirror removes nothing: the pass is refused with a
// message and not counted, whether each pass clears the removal or adds to it; a
// stroke that only grazes the rim is a pass like any other.
TEST_F(DefaultRun, AStrokeThatNeverTouchesTheMirrorIsAMessage) {
  struct Case {
    const char *offset;
    bool clearEachTime;
    bool refused;
  };
  const Case cases[] = {
      {"3", true, true}, {"3", false, true}, {"-2.5", false, true}, {"0.6", false, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("X offset ") + c.offset);
    ws.main.setChecked(Main::Check4, false);
    ws.main.setText(Main::Text8, "0");
    ws.main.click(Main::Command8); // a pass that removes something, to keep
    ui.messages.clear();
    ws.main.setChecked(Main::Check4, c.clearEachTime);
    const GridArray removal = ws.grid.removal;
    const auto passes = ws.grid.passCount;
    ws.main.setText(Main::Text8, c.offset);
    ws.main.click(Main::Command8);
    if (!c.refused) {
      EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
      EXPECT_EQ(ws.grid.passCount, passes + 1);
      continue;
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], kStrokeMissesMirrorMessage);
    // Clearing each time cleared the passes before (as for any refused pass); else they stay.
    EXPECT_EQ(ws.grid.passCount, c.clearEachTime ? 0 : passes);
    if (!c.clearEachTime) {
      EXPECT_TRUE(ws.grid.removal.values == removal.values);
    }
  }
}

} // namespace
} // namespace polishsim
