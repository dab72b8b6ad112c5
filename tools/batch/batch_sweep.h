// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/batch/batch_options.h"
#include "tools/batch/batch_run.h"

// A parameter study in one process: every row of a sweep file is one batch run from the same
// starting settings, the rows run in parallel, and each row gives one line of sweep.csv.
namespace polishsim::batch {

// Exit status of a sweep stopped from the keyboard (Ctrl-C): 128 + SIGINT, as shells report it.
inline constexpr int kExitInterrupted = 130;

// The result files a run can write, by name; --keep chooses among them.
std::vector<std::string_view> resultFileNames();

// The fields of one line of comma-separated values: fields in double quotes may hold commas and
// doubled quotes (""); blanks around a field are kept. Nothing when a quote is left open or
// text follows a closing quote.
std::optional<std::vector<std::string>> splitCsvLine(std::string_view line);

// One field as it goes into a CSV file: quoted when it holds a comma, a quote, a line break or
// blanks at either end.
std::string csvField(std::string_view text);

// The columns of a sweep file: settings keys and at most one "run" column (the steps of the row,
// separated by ';', instead of --run). Empty when the header is usable, else why not.
std::string checkSweepHeader(const std::vector<std::string> &columns);

// The options of one row: the starting options with the row's values as further overrides
// (an empty cell keeps the starting value) and the row's steps when it has some. Nothing, with
// the reason, when the row does not fit the header or its steps cannot be read.
std::optional<BatchOptions> rowOptions(const BatchOptions &start,
                                       const std::vector<std::string> &columns,
                                       const std::vector<std::string> &fields, std::string *error);

// Runs every row of the sweep file options.sweepFile into options.outFolder: sweep.csv, and
// for each row the files of options.keepFiles in row-NNNN/. `stop` is polled between rows (set
// by Ctrl-C): the rows under way finish and are written, no new one starts. Returns 0 when every
// row exited 0, kExitRefused when some did not (their status is in sweep.csv), kExitFailure when
// sweep.csv cannot be written, kExitUsage for an unusable sweep file, kExitInterrupted when
// stopped.
int runSweep(const BatchOptions &options, const BatchEnvironment &env,
             const std::atomic<bool> &stop);

} // namespace polishsim::batch
