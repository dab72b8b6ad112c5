// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/safe_write.h"
#include "common/workspace.h"

// Spreadsheet exports of the pressure table and of the profile data.
namespace polishsim {

// One text cell of a sheet; row and column count from 1.
struct SheetCell {
  int row = 0;
  int column = 0;
  std::string text;
  friend bool operator==(const SheetCell &, const SheetCell &) = default;
};

// File names of the two exports inside the data folder.
inline constexpr const char *kPressureExportFile = "abc.xlsx";
inline constexpr const char *kProfileExportFile = "MEN.xlsx";

// The cells of the pressure-table export: the three heading rows with the given tool radius,
// then one line per row 0..100 in rows 5..105.
std::vector<SheetCell> pressureTableCells(const PressureTable &table, double toolr, bool mot);

// The cells of the profile export: the heading rows, then for i = 0..100 in row i + 5 the index
// and the profile and grid values along the positive X axis.
std::vector<SheetCell> profileDataCells(const SurfaceProfile &profile, const PolishGrid &grid,
                                        double toolr, bool mot);

// Writes a one-sheet .xlsx workbook with the cells as texts through writeFileSafelyVia: a
// failed write leaves any old file whole, a link at the target is replaced, not followed.
FileResult writeSheetFile(const std::filesystem::path &file, const std::vector<SheetCell> &cells);

// Command7: zeroes a(0) of the table, then writes the table with the radius of Text17 to
// abc.xlsx in the data folder.
void exportPressureTable(Workspace &ws);

// Command27: writes the profile data with toolr to MEN.xlsx in the data folder.
void exportProfileData(Workspace &ws);

} // namespace polishsim
