// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/safe_write.h"
#include "plan/plan_library.h"

// A figuring project: the mirror, a copy of the window's settings and the journal of every test
// and every session of work, in time order, with the lap constant learnt from them. One JSON
// file (extension .polishsim), human-readable and versioned like the program's other outputs.
namespace polishsim::journal {

inline constexpr int kProjectFormatVersion = 1;
// The marker that tells a project from any other JSON file.
inline constexpr const char *kProjectKind = "polishsim project";
// The largest project read: a journal of a few hundred tests with their files embedded.
inline constexpr std::size_t kProjectMaxBytes = std::size_t{16} * 1024 * 1024;

// The mirror being figured, in mm of the real mirror (wavelength in nm); the target conic's ε as
// the conic boxes take it (0 paraboloid, 1 sphere).
struct MirrorSpec {
  double diameterMm = 200;
  double radiusMm = 2000;
  double targetEpsilon = 0;
  double wavelengthNm = 550;

  friend bool operator==(const MirrorSpec &, const MirrorSpec &) = default;
};

// The figure of a test as the figure window showed it when the test was recorded (wavefront).
struct TestFigure {
  std::optional<double> rmsNm;
  std::optional<double> pvNm;
  std::optional<double> strehl;
  std::optional<double> correctionPercent;

  friend bool operator==(const TestFigure &, const TestFigure &) = default;
};

// A test at the stand: the measured file's whole text (so the project needs no other file), the
// name it was read from, the figure it gave and a note. Time is ISO 8601 local time
// ("2026-12-30T14:05", seconds optional).
struct TestEntry {
  std::string time;
  std::string sourceName;
  std::string measuredText;
  TestFigure figure;
  std::string note;

  friend bool operator==(const TestEntry &, const TestEntry &) = default;
};

// A session of work: the stroke (every setting of it, or the drawn stroke), its tool, the minutes
// worked and the cycles per minute (one cycle: one period of the harmonic stroke, or one run
// along the drawn stroke).
struct SessionEntry {
  std::string time;
  CandidateStroke stroke;
  double minutes = 0;
  double cyclesPerMinute = 0;
  std::string note;

  friend bool operator==(const SessionEntry &, const SessionEntry &) = default;
};

using JournalEntry = std::variant<TestEntry, SessionEntry>;

// The lap constant κ of Preston's law: nm of removal per metre of sliding at nominal pressure
// (the load spread evenly over the tool), fitted from the journal or typed in, with the pass and
// average steps of the removal it was fitted with.
struct LapConstant {
  double kappaNmPerM = 0;
  std::optional<double> stdErrNmPerM; // absent when typed in
  bool typed = false;
  int polishStep = 1;
  int averageStep = 1;

  friend bool operator==(const LapConstant &, const LapConstant &) = default;
};

struct Project {
  MirrorSpec mirror;
  // The window's settings keys and their texts, as olku.ini holds them.
  std::map<std::string, std::string> settings;
  std::vector<JournalEntry> journal;
  std::optional<LapConstant> lap;

  friend bool operator==(const Project &, const Project &) = default;
};

// The time of an entry.
const std::string &entryTime(const JournalEntry &e);

// Why the time is not an ISO 8601 date ("YYYY-MM-DD", optionally "THH:MM" or "THH:MM:SS");
// nullopt when it is one. Such times sort as text in time order.
std::optional<std::string> timeProblem(std::string_view time);

// Why a session's minutes or cycles per minute cannot be used (not a positive finite number),
// naming the field; nullopt when both can.
std::optional<std::string> sessionProblem(double minutes, double cyclesPerMinute);

// Why the project cannot be written or used (an entry's time, entries out of time order, a
// session's numbers, the mirror's numbers); nullopt when it can.
std::optional<std::string> projectProblem(const Project &p);

// The project as its file's text (UTF-8 JSON, programVersion and formatVersion first).
std::string projectText(const Project &p);

struct ProjectRead {
  std::optional<Project> project;
  std::string problem; // Japanese, when there is no project
};

// Parses a project file's text: not JSON, truncated, not a project, of a newer format version,
// with a member of the wrong type or entries out of time order is a problem (nothing half read).
ProjectRead parseProject(std::string_view bytes);

// Reads a project file (bounded; the file is only read). The path is named in every problem.
ProjectRead readProject(const std::filesystem::path &path);

// Writes the project safely (the old file stays whole when the write fails); a project that
// cannot be written (projectProblem) is refused before anything is written.
FileResult saveProject(const std::filesystem::path &path, const Project &p);

// Adds an entry at its place in time order (after every entry of the same or an earlier time).
void insertEntry(Project &p, JournalEntry e);

} // namespace polishsim::journal
