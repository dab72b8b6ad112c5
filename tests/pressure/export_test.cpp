// SPDX-License-Identifier: GPL-3.0-or-later

// Tests of the spreadsheet exports: the cells of both sheets, read back from the written .xlsx
// files, and what the user is told when a file cannot be written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <utility>

#include "app/commands.h"
#include "common/main_controls.h"
#include "common/ui_services.h"
#include "common/workspace.h"
#include "pressure/balanced_pressure.h"
#include "pressure/pressure_export.h"
#include "tests/support/temp_folder.h"

namespace polishsim {
namespace {

namespace fs = std::filesystem;
using Cells = std::map<std::pair<int, int>, std::string>;

// Expected in cell (3, 1) of both sheets and compared character by character, so the full-width
// characters and the runs of spaces are part of what is tested.
const std::string kNote = " （注）　ＡＡ：Ｐ＝ＡＸ＋Ｂ　のＡ、  ＢＢ：Ｐ＝ＡＸ＋Ｂ　のＢ、  "
                          "ＥＷ：圧力の誤差。　 ＥＭ：モーメントの誤差。";

// One member of a zip archive, through the unzip program.
std::string unzipMember(const fs::path &archive, const std::string &member) {
  // With -p the program writes only the member's bytes to standard output, so the pipe carries the
  // bare XML with no file names or progress lines mixed in.
  const std::string command = "unzip -p '" + archive.string() + "' '" + member + "'";
  std::string out;
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    // An empty result yields no cells further on, so a pipe that could not be opened shows up as a
    // failed cell check in the calling test.
    return out;
  }
  char buffer[4096];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    // The count is passed because fread adds no terminating zero and the last block is usually
    // shorter than the buffer.
    out.append(buffer, n);
  }
  pclose(pipe);
  return out;
}

std::string unescapeXml(std::string s) {
  // The ampersand has to come last. The escaped text "&amp;lt;" stands for "&lt;"; if "&amp;" were
  // replaced first, the result would be taken for an entity again and end up as "<".
  const std::pair<const char *, const char *> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto &[from, to] : entities) {
    // The search resumes one character after the replacement, so a restored "&" is never combined
    // with what follows it: "&amp;amp;" becomes "&amp;", not "&".
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1)) {
      s.replace(at, std::char_traits<char>::length(from), to);
    }
  }
  return s;
}

// Letters count as digits 1 to 26 in base 26, without a zero: "A" gives 1, "Z" gives 26 and "AA"
// gives 1 * 26 + 1 = 27. Only capital letters are handled, which is what the cell pattern in
// readSheet lets through.
int columnNumber(const std::string &letters) {
  int n = 0;
  for (char c : letters) {
    n = n * 26 + (c - 'A' + 1);
  }
  return n;
}

// The text cells of the first sheet of a workbook: shared strings or inline strings.
Cells readSheet(const fs::path &file) {
  std::vector<std::string> shared;
  const std::string strings = unzipMember(file, "xl/sharedStrings.xml");
  // [\s\S] is used because a dot does not match line breaks in this regex dialect, and the lazy *?
  // ends each match at its own closing tags instead of the last ones in the file.
  const std::regex si("<si>(?:<t>|<t [^>]*>)([\\s\\S]*?)</t></si>");
  for (auto it = std::sregex_iterator(strings.begin(), strings.end(), si);
       it != std::sregex_iterator(); ++it) {
    // The order of appending matters: a cell refers to its string by position in this list,
    // counted from 0.
    shared.push_back(unescapeXml((*it)[1]));
  }
  Cells cells;
  const std::string sheet = unzipMember(file, "xl/worksheets/sheet1.xml");
  const std::regex cell("<c r=\"([A-Z]+)([0-9]+)\"([^>]*)>([\\s\\S]*?)</c>");
  const std::regex value("<v>([0-9]+)</v>");
  const std::regex inlineText("<is><t[^>]*>([\\s\\S]*?)</t></is>");
  for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), cell);
       it != std::sregex_iterator(); ++it) {
    // The key is row first, then column, the reverse of the reference in the XML: "C8" becomes {8,
    // 3}.
    const std::pair<int, int> at{std::stoi((*it)[2]), columnNumber((*it)[1])};
    const std::string attributes = (*it)[3];
    const std::string body = (*it)[4];
    std::smatch m;
    // With t="s" the <v> element holds an index into the shared strings, not the text itself.
    if (attributes.find("t=\"s\"") != std::string::npos && std::regex_search(body, m, value)) {
      const auto index = static_cast<std::size_t>(std::stoul(m[1]));
      // An index past the list becomes a visible marker, so the comparison in the test fails with
      // a readable value instead of reading out of bounds.
      cells[at] = index < shared.size() ? shared[index] : "<bad shared string>";
    } else if (std::regex_search(body, m, inlineText)) {
      cells[at] = unescapeXml(m[1]);
    } else {
      // Numeric cells end up here. The exports are expected to write formatted text, so a cell
      // stored as a number fails its comparison.
      cells[at] = "<not a text>";
    }
  }
  return cells;
}

// Uses the same {row, column} keys as readSheet, so one comparison of two maps also catches
// surplus and absent cells. If a position occurs twice in the list, the later text wins.
Cells asMap(const std::vector<SheetCell> &list) {
  Cells cells;
  for (const SheetCell &c : list) {
    cells[{c.row, c.column}] = c.text;
  }
  return cells;
}

// The member order is the construction order: the folder path is taken from tempFolder, and the
// workspace is built from both ui and folder, so these must stay declared ahead of ws.
class ExportTest : public ::testing::Test {
protected:
  ExportTest() { connectCommands(ws, states, {CommandArea::Pressure}); }
  // ASSERT macros return from the function and so cannot stand in a constructor. A fatal failure
  // here keeps the test body from running without a folder.
  void SetUp() override { ASSERT_FALSE(folder.empty()); }

  test_support::TempFolder tempFolder{"polishsim-export"};
  fs::path folder = tempFolder.path();
  RecordingUi ui;
  Workspace ws{ui, folder};
  CommandStates states;
};

TEST_F(ExportTest, PressureTableRightAfterStartUpIsAllZero) {
  ws.main.setChecked(Main::Option1, true);
  ws.main.setText(Main::Text17, "0.5");
  ws.main.click(Main::Command7);
  const fs::path file = folder / "abc.xlsx";
  // The streamed front() is evaluated only when the assertion fails, which means there is a
  // message to show.
  ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
  ASSERT_TRUE(fs::exists(file));
  ASSERT_EQ(ui.notices.size(), 1u);
  EXPECT_NE(ui.notices[0].find(file.string()), std::string::npos);

  const Cells cells = readSheet(file);
  // Four heading cells, at (1, 1), (2, 1), (2, 4) and (3, 1), plus one cell for each of the rows 0
  // to 100.
  EXPECT_EQ(cells.size(), 4u + 101u);
  EXPECT_EQ(cells.at({1, 1}), " 面圧データ");
  EXPECT_EQ(cells.at({2, 1}), " ツールサイズ ＝　0.500");
  EXPECT_EQ(cells.at({2, 4}), " ＭＯＴ");
  EXPECT_EQ(cells.at({3, 1}), kNote);
  EXPECT_EQ(cells.count({4, 1}), 0u);
  // Table row k is on sheet row 5 + k, so row 0 is on 5 and row 100 on 105.
  EXPECT_EQ(cells.at({5, 1}), "AA(000)= 0000.00000000000000#  :        BB(000)= "
                              "0000.00000000000000#  '  EW(000)= 0000.00000000000000#  :        "
                              "EM(000)= 0000.00000000000000#");
  EXPECT_EQ(cells.at({105, 1}), "AA(100)= 0000.00000000000000#  :        BB(100)= "
                                "0000.00000000000000#  '  EW(100)= 0000.00000000000000#  :        "
                                "EM(100)= 0000.00000000000000#");
}

TEST_F(ExportTest, PressureTableZeroesA0AndKeepsTheSignBeforeThePatternsDigits) {
  ws.main.setChecked(Main::Option2, true);
  // The heading below shows 0.300: the leading number counts and the letters after it are ignored.
  ws.main.setText(Main::Text17, "0.3abc");
  ws.toolr = 0.25; // Command7 reads the box afresh
  // As a calculation from row 0 leaves it.
  ws.pressure.a[0] = -1.0;
  ws.pressure.b[0] = 1.0;
  ws.pressure.a[7] = -5.5;
  ws.pressure.b[7] = 12.25;
  ws.pressure.ew[7] = -0.000123;
  ws.pressure.em[7] = 1234.5;
  ws.pressure.a[97] = -6690.4375;
  ws.pressure.lastIndex = 7;
  exportPressureTable(ws);
  ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
  // The export clears A of row 0 in the workspace's table itself, not just in the sheet, so the
  // cells expected below are built from the changed table.
  EXPECT_EQ(ws.pressure.a[0], 0.0);

  const Cells cells = readSheet(folder / "abc.xlsx");
  EXPECT_EQ(cells, asMap(pressureTableCells(ws.pressure, 0.3, false)));
  EXPECT_EQ(cells.at({2, 1}), " ツールサイズ ＝　0.300");
  EXPECT_EQ(cells.at({2, 4}), " ＴＯＴ");
  EXPECT_EQ(cells.at({5, 1}), "AA(000)= 0000.00000000000000#  :        BB(000)= "
                              "0001.00000000000000#  '  EW(000)= 0000.00000000000000#  :        "
                              "EM(000)= 0000.00000000000000#");
  EXPECT_EQ(cells.at({12, 1}), "AA(007)= -0005.50000000000000#  :        BB(007)= "
                               "0012.25000000000000#  '  EW(007)= -0000.00012300000000#  :        "
                               "EM(007)= 1234.50000000000000#");
  // Rows above lastIndex are written as the table holds them.
  EXPECT_EQ(cells.at({102, 1}).substr(0, 29), "AA(097)= -6690.43750000000000");
}

// With 釣合面圧 ticked the export writes the balanced table of the box's radius, each row's force
// error and moment in EW and EM, and says so in its heading; a radius beyond the mirror's has
// none and writes nothing.
TEST_F(ExportTest, BalancedModelExportsTheBalancedTableOfTheRadius) {
  ws.main.setChecked(Main::Option2, true);
  ws.main.setText(Main::Text17, "0.33");
  ws.main.click(Main::PressureModel);
  ASSERT_TRUE(ws.main.checked(Main::PressureModel));
  ws.main.click(Main::Command7);
  ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
  const BalancedTable *balanced = balancedTable(0.33, false);
  ASSERT_NE(balanced, nullptr);
  EXPECT_EQ(ws.pressure.lastIndex, balanced->rows.lastRow);
  EXPECT_EQ(ws.pressure.a[20], balanced->a[20]);
  EXPECT_EQ(ws.pressure.em[20], balanced->moment[20]);
  EXPECT_LT(std::abs(ws.pressure.ew[20]), 1e-12);
  const Cells cells = readSheet(folder / "abc.xlsx");
  // The export has left the balanced table in ws.pressure, so the ordinary cell builder gives the
  // expected rows; only the extra heading cell has to be added.
  std::vector<SheetCell> expected = pressureTableCells(ws.pressure, 0.33, false);
  expected.push_back({2, 6, " 釣合面圧（力とモーメントの釣り合う線形の面圧）"});
  EXPECT_EQ(cells, asMap(expected));

  // Without removing the first export's file, the last check could not tell whether the second
  // click wrote one.
  fs::remove(folder / "abc.xlsx");
  ws.main.setText(Main::Text17, "0.6");
  ws.main.click(Main::Command7);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], " 指定したツール半径の面圧データはありません。");
  EXPECT_FALSE(fs::exists(folder / "abc.xlsx"));
}

TEST_F(ExportTest, ProfileDataTakesRowZeroOfBothGridsAndThePositiveHalfOfTheProfile) {
  ws.main.setChecked(Main::Option1, true);
  ws.main.setText(Main::Text17, "0.4");
  ws.toolr = 0.25;
  ws.profile.surfaceHeight[3] = 1.5;
  // Differs from the value at +3, so a mix-up of the two halves would show in cell (8, 3).
  ws.profile.surfaceHeight[-3] = 9.0;
  ws.profile.windowSamples[3] = -2.25;
  ws.profile.smoothedRemoval[3] = 3.0;
  ws.grid.removal.at(3, 0) = 4.0;
  // Guards the index order: a swapped access would put 99 in place of 4 in cell (8, 8).
  ws.grid.removal.at(0, 3) = 99.0;
  // The pattern has 14 decimals, so this value shows as a single 3 in the last place.
  ws.grid.averagedRemoval.at(3, 0) = 3e-14;
  ws.grid.averagedRemoval.at(100, 0) = 123.456;
  ws.main.click(Main::Command27);
  const fs::path file = folder / "MEN.xlsx";
  ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
  ASSERT_EQ(ui.notices.size(), 1u);
  EXPECT_NE(ui.notices[0].find(file.string()), std::string::npos);

  const Cells cells = readSheet(file);
  // Four heading cells plus six filled columns (1, 3, 5, 7, 8 and 9) over 101 rows; columns 2, 4
  // and 6 stay empty.
  EXPECT_EQ(cells.size(), 4u + 6u * 101u);
  EXPECT_EQ(cells.at({2, 1}), " ツールサイズ ＝　0.250");
  EXPECT_EQ(cells.at({2, 4}), " ＭＯＴ");
  EXPECT_EQ(cells.at({3, 1}), kNote);
  EXPECT_EQ(cells.at({5, 1}), "000");
  EXPECT_EQ(cells.at({6, 1}), "001");
  EXPECT_EQ(cells.at({105, 1}), "100");
  // Index 3 is on sheet row 5 + 3 = 8.
  EXPECT_EQ(cells.at({8, 3}), "001.50000000000000");
  EXPECT_EQ(cells.at({8, 5}), "-002.25000000000000");
  EXPECT_EQ(cells.at({8, 7}), "003.00000000000000");
  EXPECT_EQ(cells.at({8, 8}), "004.00000000000000");
  EXPECT_EQ(cells.at({8, 9}), "000.00000000000003");
  EXPECT_EQ(cells.at({5, 8}), "000.00000000000000");
  EXPECT_EQ(cells.at({105, 9}), "123.45600000000000");
  for (int column : {2, 4, 6}) {
    EXPECT_EQ(cells.count({8, column}), 0u) << column;
  }
}

TEST_F(ExportTest, AnExportReplacesTheFileOfTheLastOne) {
  ws.main.setText(Main::Text17, "0.1");
  exportPressureTable(ws);
  ws.main.setText(Main::Text17, "0.2");
  exportPressureTable(ws);
  ASSERT_TRUE(ui.messages.empty());
  EXPECT_EQ(readSheet(folder / "abc.xlsx").at({2, 1}), " ツールサイズ ＝　0.200");
  EXPECT_FALSE(fs::exists(folder / "abc.xlsx.part"));
}

TEST_F(ExportTest, AFolderThatIsNotThereIsAMessageNotACrash) {
  ws.dataFolder = folder / "missing";
  ws.pressure.a[0] = -1.0;
  exportPressureTable(ws);
  exportProfileData(ws);
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_NE(ui.messages[0].find((folder / "missing" / "abc.xlsx").string()), std::string::npos);
  EXPECT_NE(ui.messages[1].find((folder / "missing" / "MEN.xlsx").string()), std::string::npos);
  EXPECT_TRUE(ui.notices.empty());
  // The export reports the absent folder and does not create it.
  EXPECT_FALSE(fs::exists(folder / "missing"));
  // Nothing is undone: the table was changed before the write.
  EXPECT_EQ(ws.pressure.a[0], 0.0);
}

TEST_F(ExportTest, AFileThatCannotBeReplacedIsAMessageAndLeavesNoPartFile) {
  // A directory with something in it occupies the target name, so no file can take its place.
  fs::create_directories(folder / "MEN.xlsx" / "inside");
  exportProfileData(ws);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_TRUE(ui.notices.empty());
  EXPECT_TRUE(fs::is_directory(folder / "MEN.xlsx" / "inside"));
  EXPECT_FALSE(fs::exists(folder / "MEN.xlsx.part"));
}

} // namespace
} // namespace polishsim
