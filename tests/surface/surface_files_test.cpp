// SPDX-License-Identifier: GPL-3.0-or-later

#include "surface/surface_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/ini_file.h"
#include "common/numbers.h"
#include "common/text_encoding.h"
#include "surface/curvature.h"
#include "surface_fixture.h"
#include "tests/support/text_files.h"

namespace polishsim {
namespace {

using test_support::crlfLines;
using testing::SurfaceFixture;

// Tests that write the polished surface to a MENDT file, read it back as the base for
// re-polishing, and check what is refused on the way. Heights leave through surfaceHeight under
// the suffix in Text20 and return through baseSurface under the suffix in Text24, so a round trip
// compares those two arrays. Some tests click Command33 to save and Command34 to load, others call
// saveSurface and loadSurface directly; both ways report problems in ui.messages. The helpers
// build or read whole files as raw bytes, because line ends and encoding are part of what is
// checked.
class SurfaceFiles : public SurfaceFixture {
protected:
  // Fills the removal profile by hand instead of running an analysis, then lets Command25 turn it
  // into a surface. The ASSERT at the end leaves only this helper: a calling test records the
  // failure but carries on.
  void polishSphere() {
    for (int i = -100; i <= 100; ++i) {
      // The removal falls smoothly to zero at both rims: i = 0 gives 100, i = 50 gives u = 0.75
      // and 56.25, i = 100 gives 0.
      const double u = 1 - (i / 100.0) * (i / 100.0);
      ws.profile.rawRemoval[i] = 100 * u * u;
    }
    // Equals the largest value of the loop above, at i = 0, so the two stay consistent; change
    // them together.
    ws.profile.peakAverageRemoval = 100;
    ws.main.setText(Main::Text19, "1");
    ws.main.click(Main::Command25);
    ASSERT_TRUE(ui.messages.empty());
  }
  // Binary mode keeps each CR LF as it is on disk. A file that cannot be opened gives an empty
  // string, not an error.
  std::string fileText(const std::string &name) const {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void writeFile(const std::string &name, const std::string &text) const {
    std::ofstream out(dir / name, std::ios::binary);
    out << text;
  }
  // A complete, valid surface file with the given height everywhere but a marker at one key.
  static std::string surfaceFile(int badKey, const std::string &badText) {
    std::string text = "[MEN]\r\n";
    // Keys run downwards from 101, the order in which saveSurface lists them. A badKey of -1
    // matches no k, so the file comes out complete with 102 keys.
    for (int k = 101; k >= 0; --k) {
      if (k == badKey && badText == "<missing>") {
        continue;
      }
      // A curved surface (a flat one gives no normals and is refused for re-polishing).
      text += surfaceKey(k) + "=" +
              (k == badKey ? badText : formatPattern(0.25 + 0.0001 * k * k, "0.000000000")) +
              "\r\n";
    }
    return text;
  }
  // Counts folders as well as files, but does not descend into them.
  int filesIn(const std::filesystem::path &folder) const {
    int n = 0;
    for (const auto &e : std::filesystem::directory_iterator(folder)) {
      (void)e;
      ++n;
    }
    return n;
  }
};

// Goes through the buttons, so the connected commands are tested together with the file code.
TEST_F(SurfaceFiles, SaveThenLoadWithAnEmptySuffixRoundTripsToNineDecimals) {
  polishSphere();
  ws.main.setText(Main::Text20, "");
  ws.main.setText(Main::Text24, "");
  ws.main.click(Main::Command33);
  ASSERT_TRUE(ui.messages.empty());
  ASSERT_TRUE(std::filesystem::exists(dir / "MENDT.ini"));
  ASSERT_LT(ws.profile.surfaceHeight[0], 0); // the polished centre lies below the vertex
  ws.main.click(Main::Command34);
  ASSERT_TRUE(ui.messages.empty());
  for (int k = 0; k <= 101; ++k) {
    // Rounding to nine decimals moves a height by at most 5e-10; the extra 0.01e-10 leaves room
    // for binary rounding.
    EXPECT_NEAR(ws.profile.baseSurface[k], ws.profile.surfaceHeight[k], 5.01e-10) << k;
    // The file holds only keys 0 to 101. The negative side is mirrored from them, so it must match
    // exactly, without a tolerance.
    EXPECT_EQ(ws.profile.baseSurface[-k], ws.profile.baseSurface[k]) << k;
  }
  EXPECT_TRUE(hasUsableBase(ws.profile));
}

TEST_F(SurfaceFiles, TheFileListsMen101FirstInTheNineDecimalPatternWithCrLf) {
  ws.profile.surfaceHeight[101] = 12.3456789012;
  ws.profile.surfaceHeight[50] = -3.5;
  ws.profile.surfaceHeight[0] = -0.000416666667;
  ASSERT_TRUE(saveSurface(ws));
  const std::string text = fileText("MENDT.ini");
  const auto l = crlfLines(text);
  ASSERT_EQ(l.size(), 103u);
  EXPECT_EQ(l[0], "[MEN]");
  EXPECT_EQ(l[1], "MEN101=12.345678901");
  EXPECT_EQ(l[2], "MEN100=0.000000000");
  EXPECT_EQ(l[52], "MEN050=-3.500000000");
  EXPECT_EQ(l[102], "MEN000=-0.000416667");
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  // The first LF must come straight after the first CR, which a bare LF at the end of the section
  // line would fail.
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
  ASSERT_TRUE(loadSurface(ws, state));
  // Exact equality holds because the text in the file and the literal here are the same decimal
  // number, so both give the same double. The digit dropped on saving, the final 2, does not come
  // back.
  EXPECT_EQ(ws.profile.baseSurface[101], 12.345678901);
  EXPECT_EQ(ws.profile.baseSurface[-50], -3.5);
}

TEST_F(SurfaceFiles, SavingTwiceRewritesTheValuesInPlaceAndKeepsOtherContent) {
  // The file starts with a comment, a foreign section and a single key, so the first save has to
  // merge with existing content and add the other 101 keys.
  writeFile("MENDT.ini", "; notes\r\n[OTHER]\r\nA=1\r\n[MEN]\r\nMEN050=9.000000000\r\n");
  ws.profile.surfaceHeight[50] = 1.0;
  ASSERT_TRUE(saveSurface(ws));
  const auto first = crlfLines(fileText("MENDT.ini"));
  ws.profile.surfaceHeight[50] = 2.0;
  ws.profile.surfaceHeight[7] = 0.125;
  ASSERT_TRUE(saveSurface(ws));
  const auto second = crlfLines(fileText("MENDT.ini"));
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(second[0], "; notes");
  EXPECT_EQ(second[2], "A=1");
  std::vector<std::string> keys1, keys2;
  for (std::size_t i = 0; i < first.size(); ++i) {
    // A line without an equals sign is kept whole, since find then returns npos. Comments and
    // section names are thus compared in full, but for A=1 only the key is, hence the separate
    // check of its value.
    keys1.push_back(first[i].substr(0, first[i].find('=')));
    keys2.push_back(second[i].substr(0, second[i].find('=')));
  }
  EXPECT_EQ(keys1, keys2);
  // The key that was there first keeps its place; the rest follow from MEN101 down.
  EXPECT_EQ(second[4], "MEN050=2.000000000");
  EXPECT_EQ(second[5].rfind("MEN101=", 0), 0u);
  EXPECT_NE(std::find(second.begin(), second.end(), "MEN007=0.125000000"), second.end());
}

// The blanks must not be trimmed on either side, or save and load would name a different file. The
// load succeeds although the heights are all zero: whether a surface can serve as a base is a
// separate question from whether it can be read.
TEST_F(SurfaceFiles, TheDefaultSuffixOfFourBlanksIsPartOfTheName) {
  ws.main.setText(Main::Text20, "    ");
  ASSERT_TRUE(saveSurface(ws));
  EXPECT_TRUE(std::filesystem::exists(dir / "MENDT    .ini"));
  ws.main.setText(Main::Text24, "    ");
  EXPECT_TRUE(loadSurface(ws, state));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SurfaceFiles, ASurfaceSavedBeforeAnyCurvatureChangeIsRefusedForRePolishing) {
  ASSERT_TRUE(saveSurface(ws));
  const auto l = crlfLines(fileText("MENDT.ini"));
  ASSERT_EQ(l.size(), 103u);
  for (std::size_t i = 1; i < l.size(); ++i) {
    // Seven characters, as in MEN101=, come before the value.
    EXPECT_EQ(l[i].substr(7), "0.000000000") << l[i];
  }
  // A usable base first, re-polishing on; then the empty surface replaces it.
  writeFile("MENDTgood.ini", surfaceFile(-1, ""));
  ws.main.setText(Main::Text24, "good");
  ws.main.click(Main::Command34);
  ws.main.setChecked(Main::Check6, true);
  ASSERT_TRUE(ui.messages.empty());
  ws.main.setText(Main::Text24, "");
  // With Check6 already ticked, the load itself must notice that the new base is unusable, tell
  // the user once and take the tick away.
  ws.main.click(Main::Command34);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], kNoUsableBaseMessage);
  EXPECT_FALSE(ws.main.checked(Main::Check6));
}

TEST_F(SurfaceFiles, RePolishingStartsFromTheSavedSurface) {
  polishSphere();
  // Copied before the clicks below, so the comparison does not depend on whether they rebuild
  // normalLength.
  const double afterRim = ws.profile.normalLength[98];
  ws.main.click(Main::Command33);
  ws.main.click(Main::Command34);
  ws.main.setChecked(Main::Check6, true);
  ASSERT_TRUE(ui.messages.empty());
  // Red (before) is now the surface that was green (after).
  EXPECT_NEAR(ws.profile.baseNormalLength[98], afterRim, 0.01);
  EXPECT_EQ(state.lastBuilt, SurfaceMode::BasePolished);
}

// One way of spoiling a file. Here a key of -1 means that no file is written at all, whereas the
// same number passed to surfaceFile means a file without a fault.
struct BadFile {
  const char *name;
  int key;             // -1: file missing altogether
  const char *value;   // "<missing>": key left out
  const char *problem; // the message's first line; the file's path follows on the second
};

// Takes WithParamInterface rather than TestWithParam, which would bring in a second
// ::testing::Test base beside the one SurfaceFiles already has.
class UnusableSurfaceFile : public SurfaceFiles, public ::testing::WithParamInterface<BadFile> {};

TEST_P(UnusableSurfaceFile, LeavesABaseThatRePolishingRejects) {
  // A good base is loaded first. Without it the zeros checked at the end could simply be the
  // initial state, and a failed load that kept the old base would go unnoticed.
  writeFile("MENDTgood.ini", surfaceFile(-1, ""));
  ws.main.setText(Main::Text24, "good");
  ASSERT_TRUE(loadSurface(ws, state));
  ASSERT_TRUE(hasUsableBase(ws.profile));
  const BadFile &c = GetParam();
  if (c.key >= 0) {
    writeFile("MENDTbad.ini", surfaceFile(c.key, c.value));
  }
  ws.main.setText(Main::Text24, "bad");
  EXPECT_FALSE(loadSurface(ws, state));
  ASSERT_EQ(ui.messages.size(), 1u);
  // u8string yields char8_t, which does not convert to std::string by itself, so the bytes are
  // copied one by one into the expected message.
  const std::u8string path = surfaceFilePath(dir, "bad").u8string();
  EXPECT_EQ(ui.messages[0],
            std::string(c.problem) + "\n  " + std::string(path.begin(), path.end()));
  EXPECT_FALSE(hasUsableBase(ws.profile));
  for (int k = -101; k <= 101; ++k) {
    ASSERT_EQ(ws.profile.baseSurface[k], 0.0) << k;
  }
}

// An empty value is reported differently from an absent key: the key is found, but its text is no
// number. 1e999 is well formed yet beyond the range of a double, and must be refused rather than
// become infinity.
INSTANTIATE_TEST_SUITE_P(
    Files, UnusableSurfaceFile,
    ::testing::Values(
        BadFile{"missing file", -1, "", "  面データのファイルがありません。"},
        BadFile{"missing key", 7, "<missing>", "  面データのファイルの MEN007 がありません。"},
        BadFile{"empty value", 50, "", "  面データのファイルの MEN050 が数値ではありません。"},
        BadFile{"text", 101, "abc", "  面データのファイルの MEN101 が数値ではありません。"},
        BadFile{"overflow", 3, "1e999", "  面データのファイルの MEN003 が数値ではありません。"}));

const char *const kBadSuffixMessage = "  面データのファイル名に使えない文字があります。\n"
                                      "  \\ / : * ? \" < > | 、\"..\" と制御文字は使えません。";

class RefusedSuffix : public SurfaceFiles, public ::testing::WithParamInterface<const char *> {};

// A refused suffix leaves the old base of 0.5 in place, unlike an unreadable file, which zeroes
// it. Joined to the folder, /../../evil would lead to evil.ini in the parent folder, and /../evil
// to evil.ini in the folder itself, which the file count would show.
TEST_P(RefusedSuffix, NeitherSaveNorLoadLeavesTheDataFolder) {
  const std::string suffix = GetParam();
  for (int k = -101; k <= 101; ++k) {
    ws.profile.baseSurface[k] = 0.5;
  }
  const int before = filesIn(dir);
  ws.main.setText(Main::Text20, suffix);
  ws.main.setText(Main::Text24, suffix);
  ws.main.click(Main::Command33);
  ws.main.click(Main::Command34);
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0], kBadSuffixMessage);
  EXPECT_EQ(ui.messages[1], kBadSuffixMessage);
  EXPECT_EQ(filesIn(dir), before);
  EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "evil.ini"));
  EXPECT_EQ(ws.profile.baseSurface[101], 0.5);
  EXPECT_TRUE(texts.empty());
  EXPECT_EQ(surfaceSuffixProblem(suffix), kBadSuffixMessage);
}

INSTANTIATE_TEST_SUITE_P(Suffixes, RefusedSuffix,
                         ::testing::Values("/../../evil", "..", "/../evil", "a/b", "a\\b", "C:x",
                                           "x*", "x?", "<", ">", "|", "\"", "\t", "\x01", "a\x7f",
                                           "\r\n"));

TEST(SurfaceSuffix, OrdinaryNamesStayValid) {
  // One dot is allowed, only two in a row are refused. The Japanese name consists of bytes above
  // 0x7F, which must not be taken for control characters.
  for (const char *ok : {"", "    ", "01", "a.b", "面データ", "run 2", "-x_y"}) {
    EXPECT_FALSE(surfaceSuffixProblem(ok).has_value()) << ok;
  }
}

TEST_F(SurfaceFiles, AFailedWriteIsReported) {
  ws.dataFolder = dir / "no" / "such" / "folder";
  EXPECT_FALSE(saveSurface(ws));
  ASSERT_EQ(ui.messages.size(), 1u);
  // rfind with position 0 tests only the start of the message, leaving the text after it open.
  EXPECT_EQ(ui.messages[0].rfind("  面データを保存できませんでした。", 0), 0u);
}

// Surface files that are not readable text say why, naming the file; one saved as UTF-16 by
// another editor is read, and saved back in UTF-16.
TEST_F(SurfaceFiles, UnreadableFilesNameTheCauseAndUtf16IsRead) {
  struct Case {
    const char *suffix;
    const char *cause; // empty: the file is read
  };
  // The valid surface comes first and the padding after it, so a reader that merely cut the file
  // at the limit would wrongly accept it.
  writeFile("MENDTbig.ini", surfaceFile(-1, "") + std::string(kIniMaxFileBytes, ';'));
  // Opening a pipe for reading blocks until a writer appears, and there is none here. The load has
  // to look at the kind of file before opening it, or the test hangs.
  ASSERT_EQ(::mkfifo((dir / "MENDTpipe.ini").c_str(), 0644), 0);
  std::filesystem::create_directory(dir / "MENDTdir.ini");
  writeFile("MENDTwide.ini", encodeUtf16(surfaceFile(-1, ""), false));
  const Case cases[] = {
      {"big", "too large"}, {"pipe", "is a named pipe"}, {"dir", "is a folder"}, {"wide", ""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.suffix);
    // Each case starts with an empty list, so messages[0] belongs to this suffix.
    ui.messages.clear();
    ws.main.setText(Main::Text24, c.suffix);
    const bool loaded = loadSurface(ws, state);
    if (std::string(c.cause).empty()) {
      EXPECT_TRUE(loaded);
      EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
      EXPECT_DOUBLE_EQ(ws.profile.baseSurface[10], 0.25 + 0.0001 * 100);
    } else {
      EXPECT_FALSE(loaded);
      ASSERT_FALSE(ui.messages.empty());
      EXPECT_NE(ui.messages[0].find(c.cause), std::string::npos) << ui.messages[0];
      EXPECT_NE(ui.messages[0].find(std::string("MENDT") + c.suffix + ".ini"), std::string::npos);
      EXPECT_FALSE(hasUsableBase(ws.profile));
    }
  }
  // Saved over the UTF-16 file: still UTF-16, with the new heights.
  ws.main.setText(Main::Text20, "wide");
  // Saving takes the heights from surfaceHeight, not from the base just loaded, so this value can
  // only reach the file through the save.
  ws.profile.surfaceHeight[5] = 0.5;
  ASSERT_TRUE(saveSurface(ws));
  // FF FE is the byte order mark of little-endian UTF-16.
  EXPECT_TRUE(fileText("MENDTwide.ini").starts_with("\xFF\xFE"));
  EXPECT_EQ(IniDocument::read(dir / "MENDTwide.ini").value("MEN", "MEN005"), "0.500000000");
}

// A suffix as long as a file name may be still saves: the temporary name does not grow with it.
TEST_F(SurfaceFiles, TheLongestLegalSuffixSaves) {
  // Common file systems allow 255 bytes in a name. MENDT.ini takes 9, leaving 246 for the suffix;
  // a temporary name built by adding to the full name would be too long.
  const std::string suffix(255 - std::string("MENDT.ini").size(), 's');
  ws.main.setText(Main::Text20, suffix);
  ASSERT_TRUE(saveSurface(ws)) << (ui.messages.empty() ? "" : ui.messages[0]);
  EXPECT_TRUE(std::filesystem::is_regular_file(surfaceFilePath(dir, suffix)));
}

} // namespace
} // namespace polishsim
