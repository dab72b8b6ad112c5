// SPDX-License-Identifier: GPL-3.0-or-later

// The tester steps of polishsim-batch (ronchi:OFFSET:LPI, foucault:OFFSET), run as a user would:
// the band edges of ronchi.json against the exact conics' geometry, the pictures, bad input.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/conic_rays.h"
#include "tests/support/json_file.h"
#include "tests/support/shell_quote.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using polishsim::test_support::closedFormEdges;
using polishsim::test_support::commandLine;
using polishsim::test_support::ExactConic;
using polishsim::test_support::readJson;
using polishsim::test_support::runCommand;

class BatchTester : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(m_folder.path().empty());
    fs::create_directories(m_folder.path() / "data");
    settings = m_folder.path() / "data" / "olku.ini";
    std::ofstream(settings) << "[OLKU]\r\nRP_FLG=0\r\n";
  }
  int run(const std::vector<std::string> &args) {
    out = m_folder.path() / ("out" + std::to_string(++m_runs));
    std::vector<std::string> all{"--settings", settings.string()};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {"--out", out.string()});
    return runCommand(commandLine(POLISHSIM_BATCH, all));
  }

  fs::path settings;
  fs::path out;

private:
  polishsim::test_support::TempFolder m_folder{"polishsim-tester"};
  int m_runs = 0;
};

std::vector<double> numbers(const QJsonValue &list) {
  std::vector<double> v;
  for (const QJsonValue &x : list.toArray()) {
    v.push_back(x.toDouble());
  }
  return v;
}

struct ConicCase {
  const char *eps;
  double epsilon;
  double fNumber;
  double offset;
};

// A paraboloid and a sphere of 200 mm at f/4, f/6, f/8, the grating inside and outside R at
// 100 lines per inch: before (the conic of the boxes) and target edges within 0.5 % of the
// radius of the exact conic's, the same on both sides.
TEST_F(BatchTester, RonchiEdgesOfConicsMatchTheGeometry) {
  const ConicCase cases[] = {{"0", 0, 4, -6}, {"0", 0, 6, 6},  {"0", 0, 8, -12},
                             {"1", 1, 4, 6},  {"1", 1, 6, -6}, {"1", 1, 8, 12}};
  for (const ConicCase &c : cases) {
    char fno[16];
    std::snprintf(fno, sizeof fno, "%.1f", c.fNumber);
    const std::string step = "ronchi:" + std::to_string(c.offset) + ":100";
    ASSERT_EQ(run({"--set", std::string("EPS=") + c.eps, "--set", std::string("FNO=") + fno,
                   "--set", std::string("FIG_TEPS=") + c.eps, "--run", step}),
              0)
        << step;
    const QJsonObject json = readJson(out / "ronchi.json");
    EXPECT_EQ(json["formatVersion"].toInt(), 1);
    EXPECT_TRUE(json["after"].isNull());
    EXPECT_FALSE(json.contains("measured"));
    EXPECT_EQ(json["inputs"].toObject()["period"].toDouble(), 0.254);
    const ExactConic mirror{c.epsilon, 2 * c.fNumber * 200};
    const double lg = mirror.radius + c.offset;
    const std::vector<double> want = closedFormEdges(mirror, lg, lg, 0.254);
    ASSERT_GT(want.size(), 2U);
    for (const char *surface : {"before", "target"}) {
      for (const char *side : {"plus", "minus"}) {
        const std::vector<double> got = numbers(json[surface].toObject()[side]);
        ASSERT_EQ(got.size(), want.size()) << step << ' ' << surface << ' ' << side;
        for (std::size_t k = 0; k < want.size(); ++k) {
          EXPECT_NEAR(got[k], want[k], 0.5) << step << ' ' << surface << ' ' << side << k;
        }
      }
    }
    // The disc fills the picture's height; one surface before polishing.
    const QImage png(QString::fromStdString((out / "ronchi.png").string()));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.height(), 401);
    EXPECT_EQ(png.width(), 401);
  }
}

// After polishing and a measured mirror: before left, after right; after and measured in
// ronchi.json; foucault.png beside it, the knife's blade darkening the +x rim outside the
// zones' foci.
TEST_F(BatchTester, PolishedAndMeasuredMirrors) {
  const std::string readings = std::string(POLISHSIM_EXAMPLES) + "/foucault-150-f4.txt";
  ASSERT_EQ(run({"--run", "import:" + readings + ",all,ronchi:-4:100,foucault:-1"}), 0);
  const QJsonObject json = readJson(out / "ronchi.json");
  for (const char *surface : {"before", "after", "target", "measured"}) {
    ASSERT_TRUE(json[surface].isObject()) << surface;
    EXPECT_FALSE(json[surface].toObject()["plus"].toArray().isEmpty()) << surface;
  }
  // The measured mirror's own diameter (the file's header).
  EXPECT_EQ(json["inputs"].toObject()["diameter"].toDouble(), 150.876);
  const QImage ronchi(QString::fromStdString((out / "ronchi.png").string()));
  const QImage foucault(QString::fromStdString((out / "foucault.png").string()));
  ASSERT_FALSE(ronchi.isNull());
  ASSERT_FALSE(foucault.isNull());
  EXPECT_GT(ronchi.width(), 2 * 401);
  EXPECT_EQ(foucault.size(), ronchi.size());
  // The knife 1 mm inside every zone's focus: the +x side of each disc dark, the −x side lit.
  for (const int left : {0, foucault.width() - 401}) {
    EXPECT_LT(qGray(foucault.pixel(left + 360, 200)), 60);
    EXPECT_GT(qGray(foucault.pixel(left + 40, 200)), 180);
  }
}

// Lines per inch not positive: a message, exit status 2, no ronchi.json (the other files are
// still written); a step that is not two numbers is bad usage.
TEST_F(BatchTester, BadInput) {
  for (const char *lines : {"0", "-100"}) {
    EXPECT_EQ(run({"--run", std::string("ronchi:3:") + lines}), 2) << lines;
    EXPECT_FALSE(fs::exists(out / "ronchi.json"));
    EXPECT_FALSE(fs::exists(out / "ronchi.png"));
    EXPECT_TRUE(fs::exists(out / "summary.json"));
    const QJsonObject summary = readJson(out / "summary.json");
    EXPECT_EQ(summary["messages"].toArray().size(), 1);
  }
  // A refused step after a good one leaves no ronchi.json either.
  EXPECT_EQ(run({"--run", "ronchi:3:100,ronchi:3:0"}), 2);
  EXPECT_FALSE(fs::exists(out / "ronchi.json"));
  for (const char *step : {"ronchi:3", "ronchi:a:100", "ronchi:3:", "foucault:", "foucault:1:x"}) {
    EXPECT_EQ(run({"--run", step}), 64) << step;
  }
  // A negative source is refused by the step; offset 0 is drawn (a note, not a refusal).
  EXPECT_EQ(run({"--run", "foucault:1:-0.1"}), 2);
  EXPECT_FALSE(fs::exists(out / "foucault.png"));
  EXPECT_EQ(run({"--run", "foucault:0:0.2,ronchi:0:100"}), 0);
  EXPECT_TRUE(fs::exists(out / "foucault.png"));
  EXPECT_TRUE(fs::exists(out / "ronchi.json"));
}

} // namespace
