// SPDX-License-Identifier: GPL-3.0-or-later

// Cases the random user and the fuzz targets found, kept so they stay fixed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/session.h"
#include "common/ui_services.h"
#include "tests/reliability/state_check.h"
#include "tests/support/temp_folder.h"
#include "workbench/load_integrals.h"

namespace polishsim::reliability {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

class StripCounter final : public LoadPlot {
public:
  void begin(double, double) override {}
  void strip(int, double, double, double, double) override { ++strips; }
  void end(const LoadIntegral &) override {}
  long strips = 0;
};

struct SpanCase {
  const char *name;
  bool lens; // else the overlap of mirror and tool
  double offset;
  double toolRadius;
};

class LoadSpan : public ::testing::TestWithParam<SpanCase> {};

// A very negative lens offset (Command3's Text1 = -638182 took a minute, -1e300 or -inf never
// ended) or a huge tool radius (Command20 with Text17 = 1e300) ran the strips without end.
TEST_P(LoadSpan, StripsOfOneEvaluationAreBounded) {
  const SpanCase &c = GetParam();
  StripCounter plot;
  const LoadIntegral r = c.lens ? lensLoad(c.offset, 0.0, 1.0, &plot)
                                : overlapLoad(0.5, c.toolRadius, c.offset, 0.0, 1.0, true, &plot);
  EXPECT_LE(plot.strips, 2000);
  EXPECT_GT(plot.strips, 0);
  EXPECT_FALSE(std::isnan(r.force));
}

INSTANTIATE_TEST_SUITE_P(Spans, LoadSpan,
                         ::testing::Values(SpanCase{"LensOffsetLargeNegative", true, -638182.0,
                                                    0.0},
                                           SpanCase{"LensOffsetHugeNegative", true, -1e300, 0.0},
                                           SpanCase{"LensOffsetMinusInfinity", true, -kInf, 0.0},
                                           SpanCase{"OverlapHugeTool", false, 0.1, 1e300},
                                           SpanCase{"OverlapInfiniteTool", false, 0.1, kInf}),
                         [](const auto &info) { return std::string(info.param.name); });

// The same cases as a user meets them, through the buttons of a session.
TEST(LoadSpan, ButtonsWithAbsurdBoxesReturn) {
  test_support::TempFolder folder("polishsim-rel");
  ASSERT_FALSE(folder.path().empty());
  RecordingUi ui;
  Session session(ui, folder.path());
  session.onWindowLoad();
  Workspace &ws = session.ws();
  ws.main.setText(Main::Text1, "-1e300");
  ws.main.setText(Main::Text2, "0");
  ws.main.setText(Main::Text3, "1");
  ws.main.click(Main::Command3);
  ws.main.setText(Main::Text17, "1e300");
  ws.main.setText(Main::Text18, "0");
  ws.main.setText(Main::Text5, "1");
  ws.main.click(Main::Command20);
  EXPECT_EQ(stateProblem(ws), "");
}

} // namespace
} // namespace polishsim::reliability
