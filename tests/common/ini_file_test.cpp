// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/ini_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "common/text_encoding.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace polishsim {
namespace {

namespace fs = std::filesystem;
using test_support::readBytes;
using test_support::writeBytes;
using namespace std::string_literals;

// Checks reading, editing and saving of INI text, from single values up to whole files on disk.
// The parse and set tests work on documents in memory and compare the exact bytes written out; the
// tests using this fixture save into a temporary folder and look at the bytes, the permissions and
// the names left there. Lookups ignore case, and text that a save does not concern must come
// through unchanged apart from its line ends.
class TempFolder : public ::testing::Test {
protected:
  // With an empty path the file names below would be relative to the working directory. A fatal
  // failure here keeps the test body from running.
  void SetUp() override { ASSERT_FALSE(dir.empty()); }
  // Directory iteration has no set order, so the names are sorted to be compared with a fixed
  // list. Names starting with a dot are included, which is how leftover temporary files show up.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Must stay declared before dir, which is initialised from it: members are built in the order of
  // their declaration.
  test_support::TempFolder folder{"polishsim-ini"};
  fs::path dir = folder.path();
};

// Every kind of line end and the other oddities of files written by hand or by other programs.
struct ParseCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char *name;
  std::string bytes;
};

class IniParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(IniParse, FindsBothKeysOfTheSection) {
  const IniDocument doc = IniDocument::parse(GetParam().bytes);
  EXPECT_EQ(doc.value("OLKU", "XL"), "0.125");
  EXPECT_EQ(doc.value("OLKU", "YL"), "0.30");
  EXPECT_EQ(doc.value("OLKU", "ZZ"), std::nullopt);
  EXPECT_EQ(doc.value("OTHER", "XL"), std::nullopt);
  // A section taken out of the document must answer like the document itself, again without regard
  // to case.
  const IniSection section = doc.section("olku");
  EXPECT_EQ(section.value("xl"), "0.125");
  EXPECT_EQ(section.value("YL"), "0.30");
  EXPECT_EQ(section.value("ZZ"), std::nullopt);
}

// The s suffix on the nulByte text keeps the bytes after the NUL, which a plain literal would lose
// on conversion to a string. In junkLines the commented XL=9, the later duplicate XL=7 and the
// XL=1 of another section must all give way to the first XL=0.125.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, IniParse,
    ::testing::Values(ParseCase{"crlf", "[OLKU]\r\nXL=0.125\r\nYL=0.30\r\n"},
                      ParseCase{"lf", "[OLKU]\nXL=0.125\nYL=0.30\n"},
                      ParseCase{"cr", "[OLKU]\rXL=0.125\rYL=0.30\r"},
                      ParseCase{"mixed", "[OLKU]\r\nXL=0.125\nYL=0.30\r"},
                      ParseCase{"bom", "\xEF\xBB\xBF[OLKU]\r\nXL=0.125\r\nYL=0.30\r\n"},
                      ParseCase{"noFinalNewline", "[OLKU]\r\nXL=0.125\r\nYL=0.30"},
                      ParseCase{"missingBracket", "[OLKU\r\nXL=0.125\r\nYL=0.30\r\n"},
                      ParseCase{"nulByte", "[OLKU]\r\nA=\0x\r\nXL=0.125\r\nYL=0.30\r\n"s},
                      ParseCase{"blanksAndCase",
                                "  [ olku ]  \r\n  xl = 0.125 \r\n\r\nyL=0.30\r\n"},
                      ParseCase{"junkLines", "garbage\r\n[OLKU]\r\n; XL=9\r\nnoequals\r\n=5\r\n"
                                             "XL=0.125\r\nXL=7\r\nYL=0.30\r\n[ZZ]\r\nXL=1\r\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// Blanks around the text go first, then one pair of matching quotes, then blanks at the end; a
// lone or unmatched quote stays. The length limit is 119 characters, not bytes, so 119 three-byte
// characters survive whole. The cut comes before the last trimming: 118 letters, three blanks and
// a tail are cut to 118 letters and one blank, and that blank is then dropped.
TEST(IniValue, NormalisesTheTextAfterTheEqualsSign) {
  const std::string v119(119, 'a');
  const std::string jp = "面"; // three bytes, one character
  std::string jp119;
  for (int i = 0; i < 119; ++i) {
    jp119 += jp;
  }
  struct Case {
    std::string raw;
    std::string expected;
  } cases[] = {
      {"  0.05  ", "0.05"},
      {"\t 1\t", "1"},
      {"\"quoted text\"", "quoted text"},
      {"'single'", "single"},
      {" \" inner blanks kept at the front  \" ", " inner blanks kept at the front"},
      {"\"\"", ""},
      {"\"", "\""},
      {"\"unbalanced", "\"unbalanced"},
      {"\"\"double\"\"", "\"double\""},
      {"    ", ""},
      {v119, v119},
      {v119 + "bcdef", v119},
      {std::string(118, 'x') + "   tail", std::string(118, 'x')},
      {jp119 + jp + jp, jp119},
      {"a=b", "a=b"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(normalizeIniValue(c.raw), c.expected) << "raw: [" << c.raw << "]";
  }
}

TEST(IniSet, ReplacesTheKeyLineAndLeavesEveryOtherLineAlone) {
  const std::string original = "; settings\r\n"
                               "[FIRST]\r\n"
                               "xl = old\r\n"
                               "\r\n"
                               "[OLKU]\r\n"
                               "  Xl = \"old\" \r\n"
                               "weird line without equals\r\n"
                               "YL=0.30\r\n"
                               "\r\n"
                               "[LAST]\r\n"
                               "XL=keep\r\n";
  IniDocument doc = IniDocument::parse(original);
  doc.set("olku", "XL", "0.125");
  // The new key goes after the last line of its section that is not blank, so the empty line
  // before [LAST] stays where it was. A replaced line is written afresh, without its old indent,
  // quotes or spelling of the key.
  doc.set("OLKU", "NEW", " 1");
  const std::string expected = "; settings\r\n"
                               "[FIRST]\r\n"
                               "xl = old\r\n"
                               "\r\n"
                               "[OLKU]\r\n"
                               "XL=0.125\r\n"
                               "weird line without equals\r\n"
                               "YL=0.30\r\n"
                               "NEW= 1\r\n"
                               "\r\n"
                               "[LAST]\r\n"
                               "XL=keep\r\n";
  EXPECT_EQ(doc.serialize(), expected);
  // The line holds " 1" as it was given; the blank is removed only on reading.
  EXPECT_EQ(doc.value("OLKU", "new"), "1");
}

TEST(IniSet, CreatesTheSectionAndKeepsTheByteOrderMark) {
  IniDocument doc = IniDocument::parse("\xEF\xBB\xBF[A]\nk=v");
  doc.set("OLKU", "XL", "0.05");
  doc.set("OLKU", "YL", "0.30");
  // Matches the XL line despite the different case and replaces it in place, with the spelling of
  // this call. No second line appears.
  doc.set("OLKU", "xl", "0.06");
  // The input ended its lines with LF and had no final line end; writing gives every line CRLF.
  EXPECT_EQ(doc.serialize(), "\xEF\xBB\xBF[A]\r\nk=v\r\n[OLKU]\r\nxl=0.06\r\nYL=0.30\r\n");

  IniDocument empty;
  empty.set("OLKU", "BL_END", "-1");
  EXPECT_EQ(empty.serialize(), "[OLKU]\r\nBL_END=-1\r\n");
}

// CR and LF each turn into one blank, so "a\r\nb" gets two blanks and "b\nc" one. A key that is
// empty or holds an equals sign, or a section name with a closing bracket, could not be read back
// as written, so those calls leave the document unchanged.
TEST(IniSet, KeepsOneKeyOnOneLine) {
  IniDocument doc;
  doc.set("OLKU", "MSV", "a\r\nb\nc");
  doc.set("OLKU", "bad=key", "x");
  doc.set("OLKU", "", "x");
  doc.set("OL]KU", "XL", "x");
  EXPECT_EQ(doc.serialize(), "[OLKU]\r\nMSV=a  b c\r\n");
}

// [OLKU] occurs twice. C is found in the second one and replaced there, while the unknown keys A
// and D are added to the first. The later entry "a" then meets the line just added for "A" and
// overwrites it, so a batch has to find its own new keys as well as the old ones.
TEST(IniSet, BatchWriteMatchesKeyByKeyWrites) {
  const std::string original = "[OLKU]\r\nB=1\r\n[X]\r\nA=2\r\n[OLKU]\r\nC=3\r\n";
  std::vector<IniEntry> entries{{"A", "a"}, {"C", "c"}, {"b", "bb"}, {"D", "d"}, {"a", "a2"}};
  IniDocument batch = IniDocument::parse(original);
  batch.setAll("OLKU", entries);
  IniDocument single = IniDocument::parse(original);
  for (const auto &[k, v] : entries) {
    single.set("OLKU", k, v);
  }
  EXPECT_EQ(batch.serialize(), single.serialize());
  EXPECT_EQ(batch.serialize(), "[OLKU]\r\nb=bb\r\na=a2\r\nD=d\r\n[X]\r\nA=2\r\n[OLKU]\r\nC=c\r\n");
}

using IniFileTest = TempFolder;

TEST_F(IniFileTest, UpdateCreatesTheFileAndKeepsForeignContent) {
  const fs::path file = dir / "olku.ini";
  std::vector<IniEntry> first{{"XL", "0.05"}, {"YL", "0.30"}};
  std::string error;
  ASSERT_TRUE((error = updateIniFile(file, "OLKU", first).error).empty()) << error;
  EXPECT_EQ(readBytes(file), "[OLKU]\r\nXL=0.05\r\nYL=0.30\r\n");

  // The rewritten file has LF line ends, a foreign section and a comment, to show that a save
  // changes the one key, keeps the rest and ends every line with CRLF.
  writeBytes(file, "[MEN]\nH001=3\n[OLKU]\nXL=0.05\n; note\nYL=0.30\n");
  std::vector<IniEntry> second{{"YL", "0.40"}};
  ASSERT_TRUE((error = updateIniFile(file, "OLKU", second).error).empty()) << error;
  EXPECT_EQ(readBytes(file), "[MEN]\r\nH001=3\r\n[OLKU]\r\nXL=0.05\r\n; note\r\nYL=0.40\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"olku.ini"});
}

TEST_F(IniFileTest, UpdateKeepsThePermissionsOfTheOldFile) {
  const fs::path file = dir / "olku.ini";
  writeBytes(file, "[OLKU]\r\n");
  ::chmod(file.c_str(), 0640);
  std::vector<IniEntry> e{{"XL", "1"}};
  ASSERT_TRUE(updateIniFile(file, "OLKU", e).ok());
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask drops the file type bits of st_mode and leaves the nine permission bits.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Both names begin like a temporary file of this settings file, but only the one ending in six
// letters and digits is removed. The longer ending with hyphens must survive, so a match on the
// beginning alone would delete too much.
TEST_F(IniFileTest, UpdateRemovesTheTemporaryFileOfAKilledSave) {
  const fs::path file = dir / "olku.ini";
  writeBytes(dir / ".olku.ini.tmp.Ab12Cd", "[OLKU]\r\nXL=half");
  writeBytes(dir / ".olku.ini.tmp.keep-me-not-a-temp", "x");
  std::vector<IniEntry> e{{"XL", "1"}};
  ASSERT_TRUE(updateIniFile(file, "OLKU", e).ok());
  EXPECT_EQ(entries(), (std::vector<std::string>{".olku.ini.tmp.keep-me-not-a-temp", "olku.ini"}));
}

TEST_F(IniFileTest, FailedUpdateReportsAndLeavesTheOldFileAlone) {
  std::vector<IniEntry> e{{"XL", "1"}};
  std::string error;
  EXPECT_FALSE((error = updateIniFile(dir / "missing" / "olku.ini", "OLKU", e).error).empty());
  EXPECT_FALSE(error.empty());

  // A directory where the file should be: the rename fails, nothing else changes.
  fs::create_directory(dir / "olku.ini");
  writeBytes(dir / "olku.ini" / "inside", "x");
  error.clear();
  EXPECT_FALSE((error = updateIniFile(dir / "olku.ini", "OLKU", e).error).empty());
  EXPECT_FALSE(error.empty());
  // Lists the folder after the failed rename, so a temporary file left behind would show up here.
  EXPECT_EQ(entries(), std::vector<std::string>{"olku.ini"});
  EXPECT_EQ(readBytes(dir / "olku.ini" / "inside"), "x");
}

// What another editor may have saved: UTF-16 with either byte order and UTF-8 with a mark are
// read and written back as they came; UTF-32 and UTF-16 without a mark are refused, naming the
// file, as text this reader does not know.
TEST_F(IniFileTest, EncodingsAreReadAndKeptOrRefused) {
  const std::string text = "[OLKU]\r\nXL=0.125\r\n[面]\r\n鏡=凹\r\n";
  std::string utf16le = "\xFF\xFE";
  std::string utf16be = "\xFE\xFF";
  std::string bare;
  // There is no step in the loop head because nextCodePoint moves i past the character it reads.
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = nextCodePoint(text, i);
    // One 16-bit unit is enough for every character of this text; one above U+FFFF would need a
    // surrogate pair. For 面, U+9762, the little-endian bytes are 62 97 and the big-endian ones 97
    // 62.
    const auto u = static_cast<char16_t>(cp);
    utf16le += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    utf16be += {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
    bare += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
  }
  struct Case {
    const char *name;
    std::string bytes;
    TextEncoding encoding;
    bool refused;
  };
  // The UTF-32 bytes start with FF FE just like the UTF-16 ones, so only the two zero bytes after
  // them tell the two apart. The explicit length of 8 keeps those zeros in the string. For refused
  // cases the encoding is a filler that is not compared.
  const Case cases[] = {
      {"utf16le", utf16le, TextEncoding::Utf16LE, false},
      {"utf16be", utf16be, TextEncoding::Utf16BE, false},
      {"utf8bom", "\xEF\xBB\xBF" + text, TextEncoding::Utf8Bom, false},
      {"utf8", text, TextEncoding::Utf8, false},
      {"utf32", std::string("\xFF\xFE\0\0[\0\0\0", 8), TextEncoding::Utf8, true},
      {"utf16 without a mark", bare, TextEncoding::Utf8, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / (std::string(c.name) + ".ini");
    writeBytes(file, c.bytes);
    const IniRead read = IniDocument::load(file);
    if (c.refused) {
      EXPECT_EQ(read.status, IniRead::Status::Refused);
      EXPECT_NE(read.error.find(file.filename().string()), std::string::npos) << read.error;
      // Nor is such a file overwritten by a save.
      const std::vector<IniEntry> e{{"XL", "1"}};
      EXPECT_FALSE(updateIniFile(file, "OLKU", e).ok());
      EXPECT_EQ(readBytes(file), c.bytes);
      continue;
    }
    ASSERT_EQ(read.status, IniRead::Status::Ok) << read.error;
    EXPECT_EQ(read.doc.encoding(), c.encoding);
    EXPECT_EQ(read.doc.value("OLKU", "XL"), "0.125");
    EXPECT_EQ(read.doc.value("面", "鏡"), "凹");
    // The mark and the byte order must be reproduced as well, since the comparison is with the raw
    // bytes of the file.
    EXPECT_EQ(read.doc.serialize(), c.bytes);
    const std::vector<IniEntry> e{{"TL", "0.40"}};
    ASSERT_TRUE(updateIniFile(file, "OLKU", e).ok());
    const IniDocument again = IniDocument::read(file);
    EXPECT_EQ(again.encoding(), c.encoding);
    EXPECT_EQ(again.value("OLKU", "TL"), "0.40");
    EXPECT_EQ(again.value("面", "鏡"), "凹");
  }
}

// A missing file reads as a document without lines, so a lookup gives no value rather than an
// error.
TEST_F(IniFileTest, ReadOfAMissingFileIsEmpty) {
  const IniDocument doc = IniDocument::read(dir / "none.ini");
  EXPECT_TRUE(doc.lines().empty());
  EXPECT_EQ(doc.value("OLKU", "XL"), std::nullopt);
}

} // namespace
} // namespace polishsim
