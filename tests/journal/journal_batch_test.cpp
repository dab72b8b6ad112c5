// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "journal/project.h"
#include "tests/journal/constructed_journal.h"
#include "tests/support/json_file.h"
#include "tests/support/shell_quote.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

// The journal steps of polishsim-batch on a journal constructed around a known lap constant: two
// tests with a timed session of a known stroke between them, read back to κ, the prediction of
// the next session and the project file carried from one run to the next.
namespace polishsim::journal {
namespace {

using namespace constructed;
using test_support::commandLine;
using test_support::readJson;
using test_support::runCommand;
using test_support::TempFolder;
using test_support::writeBytes;

// The settings of centreStroke() as the main window's boxes take them, drawn stroke off.
std::vector<std::string> centreStrokeSettings() {
  return {"--set", "XL=0.10",  "--set", "YL=0.05",  "--set", "OX=0",    "--set",
          "OY=0",  "--set",    "HZ=1",  "--set",    "XK=0",  "--set",   "TL=0.30",
          "--set", "MT_FLG=0", "--set", "PP_FLG=0", "--set", "ST_FLG=0"};
}

class JournalBatch : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(folder.path().empty());
    std::mt19937 random(5);
    TrueSurface truth;
    writeBytes(folder.path() / "night-1.txt", readingsFile(truth, 0, random));
    truth.work(session("2026-12-02T10:00", centreStroke(), 12, 30), kKappa);
    writeBytes(folder.path() / "night-2.txt", readingsFile(truth, 0, random));
  }

  int run(const std::string &out, const std::string &steps, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--data", (folder.path() / "data").string(),
                                     "--out",  (folder.path() / out).string(),
                                     "--run",  steps};
    const std::vector<std::string> stroke = centreStrokeSettings();
    args.insert(args.end(), stroke.begin(), stroke.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return runCommand(commandLine(POLISHSIM_BATCH, args),
                      (folder.path() / (out + ".err")).string());
  }

  std::string file(const char *name) const { return (folder.path() / name).string(); }

  static constexpr double kKappa = 12.0;
  TempFolder folder{"polishsim-journal"};
};

TEST_F(JournalBatch, LearnsTheLapConstantPredictsAndCarriesTheProjectOn) {
  const std::string steps =
      "test:" + file("night-1.txt") + ",work:12:30,test:" + file("night-2.txt") +
      ",calibrate,predict:10:30,figure,project-save:" + file("mirror.polishsim");
  EXPECT_EQ(run("first", steps), 0) << test_support::readBytes(folder.path() / "first.err");
  const QJsonObject c = readJson(folder.path() / "first" / "calibration.json");
  EXPECT_EQ(c["formatVersion"].toInt(), 1);
  EXPECT_NEAR(c["kappaNmPerM"].toDouble(), kKappa, 0.01 * kKappa);
  EXPECT_GT(c["kappaStdErr"].toDouble(), 0.0);
  EXPECT_EQ(c["sampling"].toObject()["E"].toInt(), 1);
  ASSERT_EQ(c["pairs"].toArray().size(), 1);
  EXPECT_EQ(c["pairs"].toArray()[0].toObject()["comparedAs"].toString(), "readings");
  // The figure after the prediction: the last test before, the predicted surface after.
  const QJsonObject figure = readJson(folder.path() / "first" / "figure.json");
  ASSERT_TRUE(figure["after"].isObject());
  EXPECT_NE(figure["after"].toObject()["rmsNm"].toDouble(),
            figure["before"].toObject()["rmsNm"].toDouble());

  // The saved project holds the journal, the settings and κ; a second run goes on from it.
  const ProjectRead saved = readProject(folder.path() / "mirror.polishsim");
  ASSERT_TRUE(saved.project) << saved.problem;
  ASSERT_EQ(saved.project->journal.size(), 3u);
  const auto &work = std::get<SessionEntry>(saved.project->journal[1]);
  EXPECT_EQ(work.minutes, 12);
  EXPECT_EQ(work.cyclesPerMinute, 30);
  EXPECT_EQ(work.stroke, centreStroke());
  EXPECT_EQ(saved.project->settings.at("TL"), "0.30");
  ASSERT_TRUE(saved.project->lap);
  EXPECT_NEAR(saved.project->lap->kappaNmPerM, kKappa, 0.01 * kKappa);
  EXPECT_EQ(std::get<TestEntry>(saved.project->journal[0]).measuredText,
            test_support::readBytes(folder.path() / "night-1.txt"));

  EXPECT_EQ(run("second", "calibrate", {"--project", file("mirror.polishsim")}), 0);
  EXPECT_NEAR(readJson(folder.path() / "second" / "calibration.json")["kappaNmPerM"].toDouble(),
              c["kappaNmPerM"].toDouble(), 1e-9);
}

// With κ known, every step of a plan says how many cycles and minutes of its stroke it takes:
// the minutes at the journal's own pace remove the step's depth at the stroke's deepest point.
TEST_F(JournalBatch, PlansSpeakInMinutesOnceTheLapIsKnown) {
  writeBytes(folder.path() / "candidates.csv",
             "XL,YL,OX,TL,MT_FLG,PP_FLG\n0.10,0.10,0,0.30,0,0\n0.15,0.10,0.05,0.35,0,0\n");
  const std::string steps = "test:" + file("night-1.txt") +
                            ",work:12:30,test:" + file("night-2.txt") +
                            ",calibrate,plan:" + file("candidates.csv");
  EXPECT_EQ(run("planned", steps, {"--set", "PLAN_MIN_STROKE=0.05"}), 0)
      << test_support::readBytes(folder.path() / "planned.err");
  const double kappa =
      readJson(folder.path() / "planned" / "calibration.json")["kappaNmPerM"].toDouble();
  const QJsonObject plan = readJson(folder.path() / "planned" / "plan.json");
  int timed = 0;
  for (const auto &p : plan["plans"].toArray()) {
    for (const auto &v : p.toObject()["steps"].toArray()) {
      const QJsonObject step = v.toObject();
      ASSERT_TRUE(step.contains("minutes")) << "a step without minutes";
      EXPECT_EQ(step["cyclesPerMinute"].toDouble(), 30.0);
      EXPECT_NEAR(step["cycles"].toDouble(), 30 * step["minutes"].toDouble(), 1e-9);
      const QJsonObject s = step["stroke"].toObject();
      CandidateStroke c;
      c.XL = s["XL"].toDouble();
      c.YL = s["YL"].toDouble();
      c.OX = s["OX"].toDouble();
      c.TL = s["TL"].toDouble();
      c.mot = s["MT_FLG"].toInt() == 1;
      c.pressure = s["PP_FLG"].toInt() == 1;
      const CycleRemoval one = cycleRemoval(c, 1, 1);
      ASSERT_TRUE(one.problem.empty()) << one.problem;
      const double peak = *std::max_element(one.perCycle.begin(), one.perCycle.end());
      EXPECT_NEAR(kappa * step["cycles"].toDouble() * peak * kD / 1000.0,
                  step["peakDepthNm"].toDouble(), 1e-6 * step["peakDepthNm"].toDouble());
      ++timed;
    }
  }
  EXPECT_GT(timed, 0);
}

TEST_F(JournalBatch, RefusesWhatCannotBeRecorded) {
  struct Case {
    const char *what;
    std::string steps;
    std::vector<std::string> extra;
    int status;
  };
  writeBytes(folder.path() / "other.json", R"({"formatVersion": 1})");
  const Case cases[] = {
      {"minutes not positive", "work:0:30", {}, 2},
      {"cycles not a number", "work:10:fast", {}, 64},
      {"a calibration without tests", "calibrate", {}, 2},
      {"a prediction without a lap constant",
       "test:" + file("night-1.txt") + ",predict:10:30",
       {},
       2},
      {"a file that is not a project", "calibrate", {"--project", file("other.json")}, 2},
      {"an unknown key between steps", "set:NOPE=1", {}, 64},
  };
  int n = 0;
  for (const Case &c : cases) {
    const std::string out = "bad-" + std::to_string(n++);
    EXPECT_EQ(run(out, c.steps, c.extra), c.status) << c.what;
  }
  // The refused calibration still says why in its file.
  const QJsonObject c = readJson(folder.path() / "bad-2" / "calibration.json");
  EXPECT_TRUE(c["kappaNmPerM"].isNull());
  EXPECT_FALSE(c["problem"].toString().isEmpty());
}

} // namespace
} // namespace polishsim::journal
