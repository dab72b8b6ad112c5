// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// One run at a time per output folder: a batch run or a sweep holds the folder for its whole
// time, so a second run into it refuses at once instead of mixing its files with the first's.
namespace polishsim::batch {

// The name of the lock file inside the output folder; it holds the description of the run.
inline constexpr std::string_view kRunLockName = ".polishsim.lock";

class RunLock {
public:
  RunLock() = default;
  RunLock(const RunLock &) = delete;
  RunLock &operator=(const RunLock &) = delete;
  ~RunLock();

  // Takes the folder (made when missing) for this run, described by `run` (what the other run's
  // refusal names). Empty when it is held, else why not: the folder cannot be made, or another
  // run holds it (named with its process, start time and description).
  std::string take(const std::filesystem::path &folder, std::string_view run);

private:
  int m_fd = -1;
  std::filesystem::path m_file;
};

// What a run says of itself in the lock: process, start time (UTC) and the arguments.
std::string describeRun(int argc, const char *const argv[]);

} // namespace polishsim::batch
