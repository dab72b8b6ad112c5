#include "tools/batch/batch_plan.h"

#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include "common/ini_file.h"
#include "plan/plan_run.h"
#include "plan/plan_settings.h"

namespace polishsim::batch {
namespace {

bool readTextFile(const std::filesystem::path &path, std::string &text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Makes the plans of the settings (or of the candidate file), at least maxStrokes of them.
bool makeBatchPlans(Session &session, const BatchStep &step, BatchPlanState &state,
                    int maxStrokes) {
  Workspace &ws = session.ws();
  std::optional<CandidateLibrary> fromFile;
  if (step.kind == StepKind::PlanFile) {
    std::string text;
    if (!readTextFile(step.file, text)) {
      ws.ui.message("  候補ファイルを読めません。\n  " + step.file.string());
      return false;
    }
    fromFile = readCandidateCsv(text, currentStroke(ws));
  }
  PlanRequest request = readPlanRequest(ws, fromFile);
  if (!request.problem.empty()) {
    ws.ui.message(request.problem);
    return false;
  }
  request.maxStrokes = std::max(request.maxStrokes, maxStrokes);
  std::optional<PlanOutcome> outcome = makePlans(request, state.cache);
  if (!outcome) {
    return false;
  }
  if (!outcome->problem.empty()) {
    ws.ui.message(outcome->problem);
  }
  state.outcome = std::move(outcome);
  return state.outcome->problem.empty();
}

} // namespace

bool isPlanStep(StepKind kind) {
  return kind == StepKind::Plan || kind == StepKind::PlanFile || kind == StepKind::RunPlan;
}

void runPlanStep(Session &session, const BatchStep &step, BatchPlanState &state) {
  Workspace &ws = session.ws();
  if (step.kind != StepKind::RunPlan) {
    makeBatchPlans(session, step, state, 1);
    return;
  }
  const int k = step.value;
  if (k < 1 || k > kMaxPlanStrokes) {
    ws.ui.message("  計画のストロークの数（K）は 1、2 または 3 にしてください。");
    return;
  }
  // Without a plan of this many strokes the settings' plan is made first.
  BatchStep settingsPlan;
  settingsPlan.kind = StepKind::Plan;
  if ((!state.outcome || state.outcome->plans.size() < static_cast<std::size_t>(k)) &&
      !makeBatchPlans(session, settingsPlan, state, k)) {
    return;
  }
  PlanOutcome &o = *state.outcome;
  const Plan &plan = o.plans[static_cast<std::size_t>(k - 1)];
  if (auto problem =
          carryOutPlan(ws, session.surfaceState(), planStrokes(plan, o.candidates), o.sampling)) {
    ws.ui.message(*problem);
    return;
  }
  o.carriedOut = PlanCarriedOut{k, plan.rmsNm, analyseFigure(surfaceAfter(ws), o.inputs).rmsNm};
}

bool writePlanFiles(const BatchPlanState &state, const std::filesystem::path &folder,
                    std::ostream &err) {
  if (!state.outcome) {
    return true;
  }
  bool written = true;
  const std::string json = planJson(*state.outcome);
  for (const auto &[name, write] :
       {std::pair<const char *, std::function<void(std::ostream &)>>{
            "plan.json", [&](std::ostream &o) { o << json; }},
        {"plan.csv", [&](std::ostream &o) { writePlanCsv(*state.outcome, o); }}}) {
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    if (out) {
      write(out);
      out.flush();
    }
    if (!out) {
      err << "polishsim-batch: cannot write " << (folder / name).string() << '\n';
      written = false;
    }
  }
  return written;
}

} // namespace polishsim::batch
