// SPDX-License-Identifier: GPL-3.0-or-later

#include "pressure/pressure_export.h"

#include <cerrno>
#include <cstddef>
#include <cstring>

#include <xlsxwriter.h>

#include "common/numbers.h"
#include "pressure/balanced_pressure.h"
#include "pressure/pressure_lookup.h"
#include "pressure/pressure_selection.h"

namespace polishsim {
namespace {

// Builds the pressure table and the profile data as lists of positioned text cells, then writes a
// list to a one-sheet workbook in the data folder. The cell builders only read their arguments,
// writeSheetFile turns cells into a file, and exportTo tells the user the outcome and counts
// failures in ws.failedWrites. The table export also changes ws.pressure before its cells are
// built, so the sheet shows the table as the export leaves it. Numbers go out as formatted text,
// not as numeric cells.
constexpr const char *kCoefficientPattern = "0000.00000000000000";
constexpr const char *kProfilePattern = "000.00000000000000";
// Sheet row of index 0, counted from 1: index 100 lands in row 105. The headings take rows 1 to 3,
// and row 4 stays empty.
constexpr int kFirstDataRow = 5;

void addHeadings(std::vector<SheetCell> &cells, double toolr, bool mot) {
  cells.push_back({1, 1, " 面圧データ"});
  cells.push_back({2, 1, " ツールサイズ ＝　" + formatPattern(toolr, "0.000")});
  cells.push_back({2, 4, mot ? " ＭＯＴ" : " ＴＯＴ"});
  cells.push_back({3, 1,
                   " （注）　ＡＡ：Ｐ＝ＡＸ＋Ｂ　のＡ、  ＢＢ：Ｐ＝ＡＸ＋Ｂ　のＢ、  "
                   "ＥＷ：圧力の誤差。　 ＥＭ：モーメントの誤差。"});
}

// Gives the name, the index in brackets and the value in one piece, so "AA" with index "007"
// starts as "AA(007)= ".
std::string coefficient(const char *name, const std::string &index, double value) {
  return std::string(name) + "(" + index + ")= " + formatPattern(value, kCoefficientPattern);
}

void exportTo(Workspace &ws, const char *fileName, const std::vector<SheetCell> &cells,
              const char *what) {
  const std::filesystem::path file = ws.dataFolder / fileName;
  const FileResult result = writeSheetFile(file, cells);
  if (!result.ok()) {
    ws.ui.message(std::string(" ") + what + "を書き出せませんでした。 " + file.string() + "\n" +
                  result.error);
    // Only a failed write raises this count; a successful one leaves it as it was.
    ++ws.failedWrites;
    return;
  }
  ws.ui.notice(std::string(" ") + what + "を書き出しました。 " + file.string());
}

} // namespace

std::vector<SheetCell> pressureTableCells(const PressureTable &table, double toolr, bool mot) {
  std::vector<SheetCell> cells;
  // Four heading cells plus one cell per table row.
  cells.reserve(4 + kPressureRows);
  addHeadings(cells, toolr, mot);
  for (int i = 0; i < kPressureRows; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const std::string index = formatPattern(i, "000");
    // All four values of a row share the single cell in column 1; the # and ' marks are part of
    // its text.
    std::string line = coefficient("AA", index, table.a[k]) +
                       "#  :        " + coefficient("BB", index, table.b[k]) + "#  '  " +
                       coefficient("EW", index, table.ew[k]) +
                       "#  :        " + coefficient("EM", index, table.em[k]) + "#";
    cells.push_back({i + kFirstDataRow, 1, std::move(line)});
  }
  return cells;
}

std::vector<SheetCell> profileDataCells(const SurfaceProfile &profile, const PolishGrid &grid,
                                        double toolr, bool mot) {
  std::vector<SheetCell> cells;
  // Each index fills six cells, in columns 1, 3, 5, 7, 8 and 9; columns 2, 4 and 6 stay empty
  // below the headings.
  cells.reserve(4 + 6 * kPressureRows);
  addHeadings(cells, toolr, mot);
  for (int i = 0; i <= 100; ++i) {
    const int row = i + kFirstDataRow;
    cells.push_back({row, 1, formatPattern(i, "000")});
    cells.push_back({row, 3, formatPattern(profile.surfaceHeight[i], kProfilePattern)});
    cells.push_back({row, 5, formatPattern(profile.windowSamples[i], kProfilePattern)});
    cells.push_back({row, 7, formatPattern(profile.smoothedRemoval[i], kProfilePattern)});
    cells.push_back({row, 8, formatPattern(grid.removal.at(i, 0), kProfilePattern)});
    cells.push_back({row, 9, formatPattern(grid.averagedRemoval.at(i, 0), kProfilePattern)});
  }
  return cells;
}

FileResult writeSheetFile(const std::filesystem::path &file, const std::vector<SheetCell> &cells) {
  // The callback answers with a string: empty means the workbook was written, anything else is the
  // error text.
  return writeFileSafelyVia(file, LinkRule::Replace, [&cells](const std::filesystem::path &temp) {
    const std::string temporaryName = temp.string();
    lxw_workbook *workbook = workbook_new(temporaryName.c_str());
    if (workbook == nullptr) {
      return pathText(temp) + ": the workbook could not be created";
    }
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    std::string error;
    // From here on an error is remembered instead of returned, because control must still reach
    // workbook_close to free the workbook.
    if (sheet == nullptr) {
      error = "the sheet could not be added";
    }
    for (const SheetCell &cell : cells) {
      if (!error.empty()) {
        break;
      }
      // SheetCell counts from 1 and the library from 0, so row 5, column 1 is passed as 4, 0.
      const lxw_error status = worksheet_write_string(sheet, static_cast<lxw_row_t>(cell.row - 1),
                                                      static_cast<lxw_col_t>(cell.column - 1),
                                                      cell.text.c_str(), nullptr);
      if (status != LXW_NO_ERROR) {
        error = std::string("a cell could not be written: ") + lxw_strerror(status);
      }
    }
    // Closing writes the file; it also frees the workbook when something above failed.
    errno = 0;
    const lxw_error closed = workbook_close(workbook);
    // The first error wins: a failed close is reported only if the sheet and its cells went well.
    // errno was cleared just before the close, so a nonzero value here was set during it and can
    // add the system's reason.
    if (error.empty() && closed != LXW_NO_ERROR) {
      error = std::string(lxw_strerror(closed));
      if (errno != 0) {
        error += std::string(": ") + std::strerror(errno);
      }
    }
    return error.empty() ? error : pathText(temp) + ": " + error;
  });
}

void exportPressureTable(Workspace &ws) {
  const double toolr = ws.main.number(Main::Text17);
  const bool mot = ws.main.checked(Main::Option1);
  if (pressureModelOf(ws.main) == PressureModel::Balanced) {
    // The balanced table of the radius becomes the table, with each row's force error and
    // moment in EW and EM.
    const BalancedTable *balanced = balancedTable(toolr, mot);
    // This return comes before ws.pressure is touched, so a radius without a balanced table leaves
    // the current rows in place.
    if (balanced == nullptr) {
      ws.ui.message(" 指定したツール半径の面圧データはありません。");
      return;
    }
    PressureTable &t = ws.pressure;
    // The size of a bounds the reads of b, forceError and moment too, so they need at least as
    // many entries.
    for (std::size_t i = 0; i < balanced->a.size(); ++i) {
      t.a[i] = balanced->a[i];
      t.b[i] = balanced->b[i];
      t.ew[i] = balanced->forceError[i];
      t.em[i] = balanced->moment[i];
    }
    // Must be set before clearTableTail, which starts clearing at lastIndex + 1: with a last row
    // of 90 it zeroes a and b of rows 91 to 100.
    t.lastIndex = static_cast<std::int16_t>(balanced->rows.lastRow);
    clearTableTail(t);
    // clearTableTail leaves ew and em alone, so the errors of an earlier table would otherwise
    // stay in the rows past the balanced ones.
    for (std::size_t i = balanced->a.size(); i < t.ew.size(); ++i) {
      t.ew[i] = 0.0;
      t.em[i] = 0.0;
    }
    std::vector<SheetCell> cells = pressureTableCells(t, toolr, mot);
    // Appending after the data lines is fine, since each cell carries its own position; this one
    // joins the headings in row 2.
    cells.push_back({2, 6, " 釣合面圧（力とモーメントの釣り合う線形の面圧）"});
    exportTo(ws, kPressureExportFile, cells, "面圧データ");
    return;
  }
  // The export changes the table itself, not only the file.
  ws.pressure.a[0] = 0.0;
  // Here the radius and arrangement only label the sheet; the rows are whatever ws.pressure
  // currently holds.
  exportTo(ws, kPressureExportFile, pressureTableCells(ws.pressure, toolr, mot), "面圧データ");
}

void exportProfileData(Workspace &ws) {
  exportTo(ws, kProfileExportFile,
           profileDataCells(ws.profile, ws.grid, ws.toolr, ws.main.checked(Main::Option1)),
           "プロファイルデータ");
}

} // namespace polishsim
