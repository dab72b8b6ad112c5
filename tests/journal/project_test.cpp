// SPDX-License-Identifier: GPL-3.0-or-later

#include "journal/project.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace polishsim::journal {
namespace {

const char *kReadings = "format = foucault\ndiameter = 200\nradius = 2000\nsource = moving\n"
                        "0 50 0.10\n50 80 0.95\n80 100 2.20\n";

Project sampleProject() {
  Project p;
  p.mirror = {203.2, 1828.8, 0.0, 550};
  p.settings = {{"TL", "0.30"}, {"MT_FLG", "0"}, {"XL", "0.10"}};
  TestEntry t;
  t.time = "2026-12-01T19:30";
  t.sourceName = "night-1.txt";
  t.measuredText = kReadings;
  t.figure.rmsNm = 61.25;
  t.figure.strehl = 0.41;
  t.note = "first test, «warm» mirror — 鏡はまだ温かい";
  p.journal.emplace_back(t);
  SessionEntry s;
  s.time = "2026-12-02T10:00";
  s.stroke.TL = 0.30;
  s.stroke.mot = false;
  s.stroke.XL = 0.10;
  s.stroke.YL = 0.05;
  s.minutes = 12.5;
  s.cyclesPerMinute = 30;
  p.journal.emplace_back(s);
  SessionEntry drawn = s;
  drawn.time = "2026-12-02T10:30:15";
  drawn.stroke.drawn = DrawnStroke{{0.0, 0.1, -0.05}, {0.0, 0.02, 0.3}, 1.5};
  drawn.stroke.balanced = true;
  drawn.note = "drawn W";
  p.journal.emplace_back(drawn);
  t.time = "2026-12-03";
  t.figure = {};
  p.journal.emplace_back(t);
  p.lap = LapConstant{4.2, 0.3, false, 1, 1};
  return p;
}

TEST(ProjectFile, RoundTripsEveryMemberExactly) {
  for (const Project &p : {Project{}, sampleProject()}) {
    const std::string text = projectText(p);
    const ProjectRead back = parseProject(text);
    ASSERT_TRUE(back.project) << back.problem;
    EXPECT_EQ(*back.project, p);
    // Written again, the text is the same: nothing is lost or reordered on the way.
    EXPECT_EQ(projectText(*back.project), text);
  }
}

TEST(ProjectFile, StartsWithItsVersionsAndKind) {
  const std::string text = projectText(sampleProject());
  EXPECT_EQ(text.find("\"programVersion\""), 4u);
  EXPECT_NE(text.find("\"formatVersion\": 1"), std::string::npos);
  EXPECT_NE(text.find("\"kind\": \"polishsim project\""), std::string::npos);
}

// Text of the sample project with one replacement made in it.
std::string sampleWith(const std::string &from, const std::string &to) {
  std::string text = projectText(sampleProject());
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) {
    text.replace(at, from.size(), to);
  }
  return text;
}

struct BadProject {
  const char *what;
  std::string text;
  const char *expected; // a part of the message
};

TEST(ProjectFile, RefusesWhatIsNotAWholeProjectOfThisVersion) {
  const std::string whole = projectText(sampleProject());
  const BadProject cases[] = {
      {"empty", "", "JSON"},
      {"truncated", whole.substr(0, whole.size() / 2), "JSON"},
      {"another JSON file", R"({"formatVersion": 1, "journal": []})",
       "プロジェクトファイルではありません"},
      {"an array", "[1, 2]", "プロジェクトファイルではありません"},
      {"newer format", sampleWith("\"formatVersion\": 1", "\"formatVersion\": 7"), "形式 7"},
      {"version as text", sampleWith("\"formatVersion\": 1", "\"formatVersion\": \"1\""),
       "formatVersion"},
      {"out of time order", sampleWith("\"2026-12-03\"", "\"2026-11-03\""), "日時の順"},
      {"bad time", sampleWith("\"2026-12-03\"", "\"3 Dec 2026\""), "2026-12-30T14:05"},
      {"month 13", sampleWith("\"2026-12-03\"", "\"2026-13-03\""), "2026-12-30T14:05"},
      {"zero minutes", sampleWith("\"minutes\": 12.5", "\"minutes\": 0"), "minutes"},
      {"negative cycles", sampleWith("\"cyclesPerMinute\": 30.0", "\"cyclesPerMinute\": -30"),
       "cycles per minute"},
      {"minutes as text", sampleWith("\"minutes\": 12.5", "\"minutes\": \"12.5\""), "minutes"},
      {"unknown entry type", sampleWith("\"type\": \"session\"", "\"type\": \"polish\""),
       "test か session"},
      {"test without its file", sampleWith("\"measured\":", "\"measuredX\":"), "measured"},
      {"drawn points unequal", sampleWith("-0.05", "-0.05, 0.4"), "点の数"},
      {"settings not text", sampleWith("\"TL\": \"0.30\"", "\"TL\": 0.30"), "TL"},
      {"negative diameter", sampleWith("\"diameterMm\": 203.2", "\"diameterMm\": -203.2"), "直径"},
  };
  for (const BadProject &c : cases) {
    const ProjectRead r = parseProject(c.text);
    EXPECT_FALSE(r.project) << c.what;
    EXPECT_NE(r.problem.find(c.expected), std::string::npos) << c.what << ": " << r.problem;
  }
}

TEST(ProjectFile, EntriesGoInTimeOrderAndOutOfOrderJournalsAreNotSaved) {
  Project p = sampleProject();
  SessionEntry s;
  s.time = "2026-12-02T10:10";
  s.minutes = 3;
  s.cyclesPerMinute = 40;
  insertEntry(p, s);
  ASSERT_EQ(p.journal.size(), 5u);
  EXPECT_EQ(entryTime(p.journal[2]), "2026-12-02T10:10");
  EXPECT_FALSE(projectProblem(p));

  const auto dir =
      std::filesystem::temp_directory_path() /
      ("polishsim-project-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "mirror.polishsim";
  ASSERT_TRUE(saveProject(file, p).ok());
  const ProjectRead back = readProject(file);
  ASSERT_TRUE(back.project) << back.problem;
  EXPECT_EQ(*back.project, p);

  // A journal out of order is refused and the file on disk stays as it was.
  Project bad = p;
  std::swap(bad.journal[0], bad.journal[4]);
  const FileResult refused = saveProject(file, bad);
  EXPECT_FALSE(refused.ok());
  EXPECT_NE(refused.error.find("日時の順"), std::string::npos) << refused.error;
  const ProjectRead still = readProject(file);
  ASSERT_TRUE(still.project);
  EXPECT_EQ(*still.project, p);

  // A missing file and a folder are named in the problem.
  EXPECT_NE(readProject(dir / "none.polishsim").problem.find("none.polishsim"), std::string::npos);
  EXPECT_FALSE(readProject(dir).project);
  std::filesystem::remove_all(dir);
}

} // namespace
} // namespace polishsim::journal
