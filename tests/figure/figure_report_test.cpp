// SPDX-License-Identifier: GPL-3.0-or-later

#include "figure/figure_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "surface/curvature.h"
#include "tests/surface/surface_fixture.h"

namespace polishsim {
namespace {

// ---------------------------------------------------------------------------------------------
// The inputs as texts.

struct TextCase {
  const char *what;
  // Only the keys that differ from the defaults; readTexts fills in the rest.
  std::map<std::string, std::string> texts;
  // Passed beside the texts, not among them; nullopt stands for an F-number that could not be
  // read, which must be refused just as 0 is.
  std::optional<double> fNumber;
  bool accepted;
};

// Reads a map of texts the way the settings are read: the callback is asked for each key and
// answers with the map's text or the key's own default text. A key present with an empty text is
// not defaulted, which is why "diameter empty" is refused.
FigureInputsResult readTexts(const std::map<std::string, std::string> &texts,
                             std::optional<double> fNumber) {
  return readFigureInputs(
      [&](const FigureSettingKey &key) {
        const auto it = texts.find(std::string(key.key));
        return it != texts.end() ? it->second : std::string(key.defaultText);
      },
      fNumber);
}

TEST(FigureSettings, ReadsEveryKeyAndRefusesBadTexts) {
  const TextCase cases[] = {
      {"defaults", {}, 5.0, true},
      {"blanks around numbers", {{"FIG_D", " 250 "}, {"FIG_WL", "+632.8"}}, 5.0, true},
      {"zones and rules",
       {{"FIG_ZONES", "0, 30,60 ,100"}, {"FIG_ZRAD", "RMS"}, {"FIG_SRC", "fixed"}},
       5.0,
       true},
      {"diameter text", {{"FIG_D", "abc"}}, 5.0, false},
      {"diameter with junk", {{"FIG_D", "200mm"}}, 5.0, false},
      {"diameter empty", {{"FIG_D", ""}}, 5.0, false},
      {"diameter zero", {{"FIG_D", "0"}}, 5.0, false},
      {"wavelength negative", {{"FIG_WL", "-550"}}, 5.0, false},
      {"wavelength overflow", {{"FIG_WL", "1e999"}}, 5.0, false},
      {"epsilon text", {{"FIG_TEPS", "x"}}, 5.0, false},
      {"F unreadable", {}, std::nullopt, false},
      {"F zero", {}, 0.0, false},
      {"zones decreasing", {{"FIG_ZONES", "0,60,50"}}, 5.0, false},
      {"zones beyond rim", {{"FIG_ZONES", "0,50,120"}}, 5.0, false},
      {"zones with a gap", {{"FIG_ZONES", "0,,50"}}, 5.0, false},
      {"one zone edge", {{"FIG_ZONES", "50"}}, 5.0, false},
      {"zone rule unknown", {{"FIG_ZRAD", "median"}}, 5.0, false},
      {"source unknown", {{"FIG_SRC", "both"}}, 5.0, false},
  };
  for (const TextCase &c : cases) {
    const FigureInputsResult r = readTexts(c.texts, c.fNumber);
    // A problem must be there exactly when the case is not accepted; a wrongly refused case prints
    // its message.
    EXPECT_EQ(!r.problem, c.accepted) << c.what << ": " << r.problem.value_or("");
    if (r.problem) {
      // Searching backwards from position 0 can match only at the start, so this asks that the
      // message begins with two blanks.
      EXPECT_EQ(r.problem->rfind("  ", 0), 0U) << c.what;
    }
  }
  // The values themselves, not just acceptance. With "RMS" and "fixed" above, "carlin" and "FIXED"
  // here show that the case of a choice's letters does not matter.
  const FigureInputsResult r = readTexts({{"FIG_D", " 250 "},
                                          {"FIG_ZONES", "0, 30,60 ,100"},
                                          {"FIG_ZRAD", "carlin"},
                                          {"FIG_SRC", "FIXED"},
                                          {"FIG_TEPS", "-0.25"}},
                                         4.5);
  ASSERT_FALSE(r.problem);
  EXPECT_EQ(r.inputs.diameter, 250);
  // FIG_WL is not in the map, so 550 comes from the key's default text.
  EXPECT_EQ(r.inputs.wavelength, 550);
  EXPECT_EQ(r.inputs.targetEpsilon, -0.25);
  EXPECT_EQ(r.inputs.fNumber, 4.5);
  EXPECT_EQ(r.inputs.zoneEdges, (std::vector<double>{0, 30, 60, 100}));
  EXPECT_EQ(r.inputs.zoneRadius, ZoneRadiusRule::Carlin);
  EXPECT_TRUE(r.inputs.fixedSource);
  // Written back without the blanks of the input and without trailing zeros, while fractions keep
  // their digits.
  EXPECT_EQ(formatZoneEdges(r.inputs.zoneEdges), "0,30,60,100");
  EXPECT_EQ(formatZoneEdges({0, 44.72, 63.25}), "0,44.72,63.25");
}

// Bad inputs give a message and no numbers: every figure is missing, the files hold no NaN.
TEST(FigureReportFiles, ProblemLeavesNoNumbers) {
  // The surfaces given below are good, so the problem can come only from the diameter text.
  const FigureInputsResult bad = readTexts({{"FIG_D", "abc"}}, 5.0);
  const FigureReport report = figureReport(bad, conicHeights(1, 5), conicHeights(1, 5));
  ASSERT_TRUE(report.problem);
  EXPECT_FALSE(report.before || report.after || report.target);
  const std::string json = figureReportJson(report);
  EXPECT_EQ(json.find("nan"), std::string::npos) << json;
  EXPECT_NE(json.find("\"diameter\": null"), std::string::npos) << json;
  EXPECT_NE(json.find("\"before\": null"), std::string::npos) << json;
  EXPECT_NE(json.find("\"problem\": \"  鏡の直径"), std::string::npos) << json;
  std::ostringstream csv;
  writeFigureCsv(report, csv);
  // The header line is still written, with no sample rows under it.
  EXPECT_EQ(csv.str(), "n,r_mm,before_nm,after_nm,target_nm\n");

  FigureHeights broken = conicHeights(1, 5);
  // One NaN sample is enough; the input texts are all defaults here, so the surface alone causes
  // the problem.
  broken[40] = std::nan("");
  const FigureReport nanSurface = figureReport(readTexts({}, 5.0), broken, std::nullopt);
  EXPECT_TRUE(nanSurface.problem);
  EXPECT_FALSE(nanSurface.before);
}

// Inputs the checks accept but whose figures overflow: a message, never a NaN or an infinity.
TEST(FigureReportFiles, ExtremeInputsGiveAMessage) {
  const std::map<std::string, std::string> cases[] = {
      {{"FIG_D", "1e300"}}, {{"FIG_WL", "1e-320"}}, {{"FIG_TEPS", "1e300"}}};
  for (const auto &texts : cases) {
    const FigureReport report =
        figureReport(readTexts(texts, 5.0), conicHeights(0.5, 5), conicHeights(0.4, 5));
    ASSERT_TRUE(report.problem) << texts.begin()->second;
    EXPECT_FALSE(report.before || report.after || report.target);
    const std::string json = figureReportJson(report);
    EXPECT_EQ(json.find("nan"), std::string::npos) << json;
    EXPECT_EQ(json.find("inf"), std::string::npos) << json;
  }
  // A tiny F-number: a target conic with ε > 0 does not reach the rim, a message; the exact
  // paraboloid does, and its figures stay numbers.
  EXPECT_TRUE(
      figureReport(readTexts({{"FIG_TEPS", "0.5"}}, 1e-120), conicHeights(0.5, 5), std::nullopt)
          .problem);
  const std::string tiny =
      figureReportJson(figureReport(readTexts({}, 1e-120), conicHeights(0.5, 5), std::nullopt));
  EXPECT_EQ(tiny.find("nan"), std::string::npos) << tiny;
  EXPECT_EQ(tiny.find("inf"), std::string::npos) << tiny;
}

TEST(FigureReportFiles, SeventeenDigitsAndMissingAfter) {
  const FigureReport report =
      figureReport(readTexts({{"FIG_D", "300"}}, 5.0), conicHeights(1, 5), std::nullopt);
  ASSERT_FALSE(report.problem);
  ASSERT_TRUE(report.before);
  EXPECT_FALSE(report.after);
  const std::string json = figureReportJson(report);
  EXPECT_NE(json.find("\"after\": null"), std::string::npos);
  // The value reads back as the same double.
  const std::string key = "\"pvNm\": ";
  const std::size_t at = json.find(key);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(std::strtod(json.c_str() + at + key.size(), nullptr), report.before->pvNm);
  EXPECT_EQ(figureNumberJson(0.1), "0.10000000000000001");
  EXPECT_EQ(figureNumberJson(INFINITY), "null");

  std::ostringstream csv;
  writeFigureCsv(report, csv);
  std::istringstream lines(csv.str());
  std::string line;
  int count = 0;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    ++count;
    if (count == 11) {
      // n = 10 lies at 15 mm of a 300 mm mirror; no after surface.
      EXPECT_EQ(line.rfind("10,15,", 0), 0U) << line;
      EXPECT_NE(line.find(",,"), std::string::npos) << line;
    }
  }
  // n = 0..100: the rim is a sample.
  EXPECT_EQ(count, 101);
}

// ---------------------------------------------------------------------------------------------
// The surfaces of the curvature analysis.

class FigureOfCurvature : public testing::SurfaceFixture {
protected:
  // An even quartic removal, peak 100 at the centre: FIT2 of order 4 reproduces it exactly.
  void setRemoval() {
    for (int i = -100; i <= 100; ++i) {
      // Falls from 1 at the centre to 0 at the rim: i = 50 gives u = 0.75 and a removal of 56.25.
      const double u = 1 - (i / 100.0) * (i / 100.0);
      ws.profile.rawRemoval[i] = 100 * u * u;
    }
    // Must agree with the peak of the profile above; expectedPv passes the same 100 to
    // polishScale.
    ws.profile.peakAverageRemoval = 100;
    ws.grid.passCount = 1;
  }
};

TEST_F(FigureOfCurvature, FollowsEveryCurvatureAnalysis) {
  setRemoval();
  int calls = 0;
  state.curvatureListeners.emplace_back([&calls] { ++calls; });
  // Before any analysis: the conic of the boxes, nothing after polishing.
  FigureReport report = figureReport(ws, state);
  ASSERT_FALSE(report.problem) << *report.problem;
  EXPECT_FALSE(report.after);

  ws.main.setText(Main::Text19, "1");
  showCurvatureChange(ws, state);
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(state.heightsBefore && state.heightsAfter);
  report = figureReport(ws, state);
  ASSERT_TRUE(report.before && report.after);
  // The exact sphere of 200 mm f/5 against the paraboloid, to the rim: ρ⁴ / 16R³ = 781 nm,
  // and its r⁶ term adds 2 nm (see the analysis's own test of the sphere).
  EXPECT_NEAR(report.before->pvNm, 783, 2);

  // After polishing: the sphere less scale · 100 (1 − u)²; its quartic −100 scale / 100⁴ adds
  // to the sphere's 1 / 8R³. Against a + b r²: wavefront P-V 2 |α| ρ⁴ / 4.
  auto expectedPv = [&] {
    const double scale = polishScale(100, ws.main.maximum(Main::kenma), ws.main.value(Main::kenma));
    const double alpha = 1 / (8 * std::pow(2000.0, 3)) - 100 * scale / 1e8;
    return 2 * std::abs(alpha) * std::pow(100.0, 4) / 4 * 1e6;
  };
  EXPECT_NEAR(report.after->pvNm, expectedPv(), 0.01 * expectedPv());
  const double pvBefore = report.after->pvNm;

  // The polish-amount bar rebuilds the surfaces and tells the listeners.
  ws.main.setValue(Main::kenma, 10);
  EXPECT_EQ(calls, 2);
  report = figureReport(ws, state);
  ASSERT_TRUE(report.after);
  EXPECT_NEAR(report.after->pvNm, expectedPv(), 0.01 * expectedPv());
  EXPECT_NE(report.after->pvNm, pvBefore);
  // The before surface stays the sphere.
  EXPECT_NEAR(report.before->pvNm, 783, 2);
}

// A build the curvature analysis refuses (a base with equal neighbours) leaves the figure's
// surfaces and tells no listener.
TEST_F(FigureOfCurvature, ARefusedBuildKeepsTheSurfaces) {
  setRemoval();
  ws.main.setText(Main::Text19, "1");
  showCurvatureChange(ws, state);
  ASSERT_TRUE(state.heightsBefore && state.heightsAfter);
  const auto before = *state.heightsBefore;
  const auto after = *state.heightsAfter;
  int calls = 0;
  state.curvatureListeners.emplace_back([&calls] { ++calls; });
  for (int n = 0; n <= 101; ++n) {
    ws.profile.baseSurface[n] = 1.0;
    ws.profile.baseSurface[-n] = 1.0;
  }
  showBaseCurvatureChange(ws, state);
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(*state.heightsBefore, before);
  EXPECT_EQ(*state.heightsAfter, after);
  const FigureReport report = figureReport(ws, state);
  ASSERT_TRUE(report.before);
  EXPECT_NEAR(report.before->pvNm, 783, 2);
}

// The rim of the polished surface takes the removal there: where the removal is flat at the
// rim, the zones next to it read as the paraboloid does. Kept at its unpolished height, the rim
// sample would stand a step above the polished surface and the outer zone read nonsense.
TEST_F(FigureOfCurvature, TheRimIsPolishedAndAZoneToTheRimReadsSensibly) {
  // Flat (50) beyond 80 mm, a bowl inside; FIT2 reproduces the flat part exactly.
  for (int i = -100; i <= 100; ++i) {
    const double t = std::max(0.0, 1 - (i / 80.0) * (i / 80.0));
    ws.profile.rawRemoval[i] = 50 + 50 * t * t;
  }
  ws.profile.peakAverageRemoval = 100;
  ws.grid.passCount = 1;
  ws.main.setText(Main::Text19, "0");
  ws.settingTexts["FIG_ZONES"] = "97,98,99,100";
  showCurvatureChange(ws, state);
  const FigureReport report = figureReport(ws, state);
  ASSERT_FALSE(report.problem) << *report.problem;
  ASSERT_TRUE(report.after);
  ASSERT_EQ(report.after->zones.size(), 3u);
  for (const ZoneReading &z : report.after->zones) {
    EXPECT_NEAR(z.difference, 0.0, 0.01) << z.inner << ".." << z.outer;
  }
  // The rim sample went down with the rest: the polished surface is the paraboloid lowered by
  // the same depth at 99 and at 100 mm (the smoothing keeps the flat part within 0.1 %).
  const double scale = polishScale(100, ws.main.maximum(Main::kenma), ws.main.value(Main::kenma));
  ASSERT_GT(scale, 0.0);
  const FigureSurfaces surfaces = figureSurfaces(ws, state);
  ASSERT_TRUE(surfaces.before && surfaces.after);
  EXPECT_NEAR((*surfaces.before)[100] - (*surfaces.after)[100], 50 * scale, 1e-15);
  EXPECT_NEAR((*surfaces.before)[99] - (*surfaces.after)[99], 50 * scale, 1e-3 * 50 * scale);
  // The main window's own surface keeps its rim as it is defined.
  EXPECT_EQ(ws.profile.surfaceHeight[100], (*state.heightsBefore)[100]);
}

TEST_F(FigureOfCurvature, BadInputsGiveTheMessage) {
  ws.settingTexts["FIG_ZONES"] = "0,70,60";
  const FigureReport report = figureReport(ws, state);
  ASSERT_TRUE(report.problem);
  EXPECT_NE(report.problem->find("ゾーン"), std::string::npos);
  // Removes the bad zone edges, so that the F-number is the only thing left to complain about.
  ws.settingTexts.clear();
  ws.main.setText(Main::Text22, "0");
  const FigureReport noF = figureReport(ws, state);
  ASSERT_TRUE(noF.problem);
  EXPECT_NE(noF.problem->find("F値"), std::string::npos);
}

} // namespace
} // namespace polishsim
