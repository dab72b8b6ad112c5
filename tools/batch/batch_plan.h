// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

#include "app/session.h"
#include "plan/plan_report.h"
#include "plan/unit_profiles.h"
#include "tools/batch/batch_options.h"

// The polishing-plan steps of a batch run: "plan" (the library of the PLAN_* ranges), "plan:FILE"
// (the candidates of a CSV file) and "run-plan:K" (plan K carried out through the controls).
namespace polishsim::batch {

// What the plan steps of one run share: the kept profiles, the last plan made (or refused) and
// the step that made it (its candidate source: the ranges or a file).
struct BatchPlanState {
  UnitProfileCache cache;
  std::optional<PlanOutcome> outcome;
  std::optional<BatchStep> source;
  bool lastRefused = false;
};

bool isPlanStep(StepKind kind);

// Runs one plan step; refusals and problems are shown as the step's messages.
void runPlanStep(Session &session, const BatchStep &step, BatchPlanState &state);

// plan.json and plan.csv (each when asked for) in the folder when a plan was made; false when
// one could not be written.
bool writePlanFiles(const BatchPlanState &state, const std::filesystem::path &folder,
                    std::ostream &err, bool json = true, bool csv = true);

} // namespace polishsim::batch
