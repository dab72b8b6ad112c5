// SPDX-License-Identifier: GPL-3.0-or-later

// The pass under the balanced pressure model (the PressureModel switch): the same removal as
// the built-in tables where those are sound, a different one where they are not, and a pass
// for a tool radius without a built-in table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sim/full_circle_average.h"
#include "sim/polishing_pass.h"
#include "sim_fixture.h"

namespace polishsim {
namespace {

using testing::SimFixture;

struct Stroke {
  const char *name;
  bool mot;
  const char *toolRadius;
  const char *xl;
  const char *yl;
  const char *ox;
};

class BalancedPass : public SimFixture {
protected:
  // The averaged removal along the positive x axis after one pass and its full-circle average.
  std::vector<double> profile(const Stroke &s, bool balanced) {
    setDefaults();
    ws.main.setChecked(Main::Check1, true);
    ws.main.setChecked(s.mot ? Main::Option1 : Main::Option2, true);
    ws.main.setChecked(Main::PressureModel, balanced);
    ws.main.setText(Main::Text17, s.toolRadius);
    ws.main.setText(Main::Text11, s.xl);
    ws.main.setText(Main::Text6, s.yl);
    ws.main.setText(Main::Text8, s.ox);
    ui.messages.clear();
    EXPECT_TRUE(runPolishing(ws)) << s.name;
    EXPECT_TRUE(averageFullCircle(ws)) << s.name;
    EXPECT_TRUE(ui.messages.empty()) << s.name << ": " << ui.messages.front();
    std::vector<double> out;
    for (int i = 0; i <= kGridHalf; ++i) {
      out.push_back(ws.grid.averagedRemoval.at(i, 0));
    }
    return out;
  }

  // The largest difference of the two profiles over the first one's peak.
  double difference(const Stroke &s) {
    const std::vector<double> tables = profile(s, false);
    const std::vector<double> balanced = profile(s, true);
    double peak = 0.0;
    double worst = 0.0;
    for (std::size_t i = 0; i < tables.size(); ++i) {
      peak = std::max(peak, tables[i]);
      worst = std::max(worst, std::abs(balanced[i] - tables[i]));
    }
    EXPECT_GT(peak, 0.0);
    return worst / peak;
  }
};

// The default stroke with the mirror-size tool, either way up: within 1 % of the peak.
TEST_F(BalancedPass, DefaultStrokeKeepsItsRemovalProfile) {
  for (const Stroke &s : {Stroke{"MOT default", true, "0.50", "0.05", "0.30", "0.00"},
                          Stroke{"TOT default", false, "0.50", "0.05", "0.30", "0.00"}}) {
    EXPECT_LE(difference(s), 0.01) << s.name;
  }
}

// A smaller tool on top reaching past the edge, where the built-in tables are wrong: the
// profiles part by several per cent of the peak.
TEST_F(BalancedPass, SmallerToolOnTopPastTheEdgeChangesTheProfile) {
  EXPECT_GT(difference({"TOT 0.30 W", false, "0.30", "0.10", "0.15", "0.12"}), 0.03);
}

// A radius without a built-in table: refused with the built-in tables, polished with the
// balanced model.
TEST_F(BalancedPass, RadiusWithoutABuiltInTablePolishesUnderTheBalancedModel) {
  setDefaults();
  ws.main.setChecked(Main::Check1, true);
  ws.main.setText(Main::Text17, "0.33");
  ws.main.setChecked(Main::Option2, true);
  EXPECT_FALSE(runPolishing(ws));
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages.front(), kNoPressureDataMessage);
  ui.messages.clear();
  ws.main.setChecked(Main::PressureModel, true);
  EXPECT_TRUE(runPolishing(ws));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_GT(*std::max_element(ws.grid.removal.values.begin(), ws.grid.removal.values.end()), 0.0);
}

// The tool wholly off the mirror all along its stroke: no contact, so no removal and no message,
// under either arrangement.
TEST_F(BalancedPass, ToolOffTheMirrorRemovesNothing) {
  for (bool mot : {true, false}) {
    setDefaults();
    ws.main.setChecked(Main::Check1, true);
    ws.main.setChecked(Main::PressureModel, true);
    ws.main.setChecked(mot ? Main::Option1 : Main::Option2, true);
    ws.main.setText(Main::Text17, "0.30");
    ws.main.setText(Main::Text11, "0.02");
    ws.main.setText(Main::Text6, "0.02");
    ws.main.setText(Main::Text8, "0.85");
    ui.messages.clear();
    EXPECT_TRUE(runPolishing(ws)) << mot;
    EXPECT_TRUE(ui.messages.empty()) << mot;
    for (double v : ws.grid.removal.values) {
      ASSERT_EQ(v, 0.0) << mot;
    }
  }
}

} // namespace
} // namespace polishsim
