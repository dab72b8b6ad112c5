// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/batch/batch_journal.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <span>
#include <sstream>
#include <string>

#include "app/result_files.h"
#include "app/settings_file.h"
#include "common/ini_file.h"
#include "common/numbers.h"
#include "common/safe_write.h"
#include "measure/measured_file.h"
#include "plan/plan_settings.h"

namespace polishsim::batch {
namespace {

using journal::Project;
using journal::SessionEntry;
using journal::TestEntry;

// The local time now as the journal writes it, never before the journal's last entry (a clock
// set back must not put the journal out of order).
std::string entryTimeNow(const Project &p) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  std::string time = text;
  if (!p.journal.empty()) {
    const std::string &last = journal::entryTime(p.journal.back());
    if (time < last) {
      time = last;
    }
  }
  return time;
}

std::optional<double> finiteOrNone(double v) {
  return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

void recordTest(Session &session, const BatchStep &step, BatchJournalState &state) {
  Workspace &ws = session.ws();
  const FileContent content = readFileBounded(step.file, kMeasuredFileMaxBytes);
  if (content.status != FileContent::Status::Ok) {
    ws.ui.message("  測定ファイルを読めません。\n  " +
                  (content.error.empty() ? step.file : content.error));
    return;
  }
  const MeasuredRead read = parseMeasuredMirror(content.bytes);
  if (!read.mirror) {
    ws.ui.message(read.problem);
    return;
  }
  Project &p = state.project;
  const bool firstTest = std::none_of(p.journal.begin(), p.journal.end(), [](const auto &e) {
    return std::holds_alternative<TestEntry>(e);
  });
  if (!firstTest &&
      std::fabs(read.mirror->diameter - p.mirror.diameterMm) > 0.005 * p.mirror.diameterMm) {
    ws.ui.message("  この測定の鏡の直径（" + nineDigits(read.mirror->diameter) +
                  " mm）がプロジェクトの鏡（" + nineDigits(p.mirror.diameterMm) +
                  " mm）と違います。同じ鏡の測定だけを記録できます。");
    return;
  }
  if (!session.importMeasured(std::filesystem::path(step.file))) {
    return;
  }
  if (firstTest) {
    p.mirror.diameterMm = read.mirror->diameter;
    p.mirror.radiusMm = read.mirror->radius;
  }
  const FigureReport figure = figureReport(ws, session.surfaceState());
  if (!figure.problem) {
    p.mirror.targetEpsilon = figure.inputs.targetEpsilon;
    p.mirror.wavelengthNm = figure.inputs.wavelength;
  }
  TestEntry t;
  t.time = entryTimeNow(p);
  t.sourceName = std::filesystem::path(step.file).filename().string();
  t.measuredText = content.bytes;
  if (figure.before) {
    t.figure.rmsNm = finiteOrNone(figure.before->rmsNm);
    t.figure.pvNm = finiteOrNone(figure.before->pvNm);
    t.figure.strehl = finiteOrNone(figure.before->strehl);
    t.figure.correctionPercent = figure.before->correctionPercent;
  }
  journal::insertEntry(p, std::move(t));
}

// One settings key changed as if the settings had held that value: the whole current state as
// a settings document with the key replaced, loaded as the window loads its settings.
void setKey(Session &session, const BatchStep &step) {
  Workspace &ws = session.ws();
  IniDocument doc;
  doc.setAll(kSettingsSection, settingsEntries(ws));
  const IniEntry changed{step.textX, step.textY};
  doc.setAll(kSettingsSection, std::span<const IniEntry>(&changed, 1));
  loadSettings(ws, doc);
}

std::optional<SessionEntry> sessionOfCurrentStroke(Session &session, const BatchStep &step,
                                                   const Project &p) {
  Workspace &ws = session.ws();
  SessionEntry s;
  s.time = entryTimeNow(p);
  s.stroke = currentStroke(ws);
  // With the drawn stroke chosen (任意ストローク), a cycle is one run along it.
  if (ws.main.checked(Main::Check2)) {
    s.stroke.drawn = drawnStroke(ws);
    if (!s.stroke.drawn) {
      ws.ui.message("  任意ストロークが選ばれていますが、ストロークが描かれていません。");
      return std::nullopt;
    }
  }
  s.minutes = readNumber(step.textX);
  s.cyclesPerMinute = readNumber(step.textY);
  if (auto problem = journal::sessionProblem(s.minutes, s.cyclesPerMinute)) {
    ws.ui.message(*problem);
    return std::nullopt;
  }
  const journal::CycleRemoval c =
      journal::cycleRemoval(s.stroke, journal::kCalibrationStep, journal::kCalibrationStep);
  if (!c.problem.empty()) {
    ws.ui.message("  このストロークの削れを計算できません。\n" + c.problem);
    return std::nullopt;
  }
  return s;
}

} // namespace

bool isJournalStep(StepKind kind) {
  return kind == StepKind::Test || kind == StepKind::SetKey || kind == StepKind::Work ||
         kind == StepKind::Calibrate || kind == StepKind::Predict || kind == StepKind::ProjectSave;
}

void runJournalStep(Session &session, const BatchStep &step, BatchJournalState &state) {
  Workspace &ws = session.ws();
  switch (step.kind) {
  case StepKind::Test:
    recordTest(session, step, state);
    break;
  case StepKind::SetKey:
    setKey(session, step);
    break;
  case StepKind::Work:
    if (auto s = sessionOfCurrentStroke(session, step, state.project)) {
      journal::insertEntry(state.project, std::move(*s));
    }
    break;
  case StepKind::Calibrate: {
    state.calibration = journal::calibrate(state.project);
    const journal::Calibration &c = *state.calibration;
    if (c.kappaNmPerM) {
      state.project.lap =
          journal::LapConstant{*c.kappaNmPerM, c.stdErrNmPerM, false, c.polishStep, c.averageStep};
    } else {
      ws.ui.message(c.problem);
    }
    break;
  }
  case StepKind::Predict: {
    state.predictedBefore.reset();
    state.predictedAfter.reset();
    const auto s = sessionOfCurrentStroke(session, step, state.project);
    if (!s) {
      break;
    }
    const journal::Prediction predicted = journal::predictAfter(state.project, s);
    if (!predicted.after) {
      ws.ui.message(predicted.problem);
      break;
    }
    state.predictedBefore = predicted.before;
    state.predictedAfter = predicted.after;
    break;
  }
  case StepKind::ProjectSave: {
    state.project.settings.clear();
    for (const auto &[key, value] : settingsEntries(ws)) {
      state.project.settings[key] = value;
    }
    const FileResult saved = journal::saveProject(step.file, state.project);
    if (!saved.ok()) {
      ws.ui.message("  プロジェクトを保存できませんでした。\n  " + saved.error);
      ++ws.failedWrites;
    }
    break;
  }
  default:
    break;
  }
}

std::optional<FigureReport> predictedFigure(const Session &session, const BatchJournalState &s) {
  if (!s.predictedAfter) {
    return std::nullopt;
  }
  return figureReport(figureInputs(session.ws()), s.predictedBefore, s.predictedAfter);
}

bool writeJournalFiles(const BatchJournalState &state, const std::filesystem::path &folder,
                       std::ostream &err, bool json) {
  if (!state.calibration || !json) {
    return true;
  }
  const std::string text = jsonWithVersionMembers(kCalibrationFormatVersion,
                                                  journal::calibrationJson(*state.calibration)) +
                           "\n";
  const std::filesystem::path path = folder / "calibration.json";
  const FileResult result = writeFileSafely(path, text);
  if (!result.ok()) {
    err << "polishsim-batch: cannot write " << path.string() << '\n'
        << "polishsim-batch:   " << result.error << '\n';
    return false;
  }
  return true;
}

} // namespace polishsim::batch
