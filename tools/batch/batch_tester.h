// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "app/session.h"
#include "common/canvas.h"
#include "tools/batch/batch_options.h"

// The tester steps of a batch run: "ronchi:OFFSET_MM:LPI" (ronchi.png, ronchi.json) and
// "foucault:OFFSET_MM[:SOURCE_MM]" (foucault.png), the pictures of the surfaces before and
// after polishing side by side.
namespace polishsim::batch {

// The height of each mirror's disc in the pictures, pixels.
inline constexpr int kTesterPictureHeight = 401;

struct BatchTesterState {
  std::optional<RasterCanvas> ronchi;
  std::optional<std::string> ronchiJson;
  std::optional<RasterCanvas> foucault;
};

bool isTesterStep(StepKind kind);

// Runs one tester step; a set-up that cannot be drawn is shown as the step's message and leaves
// no picture (nor ronchi.json) of that step.
void runTesterStep(Session &session, const BatchStep &step, BatchTesterState &state);

// The pictures and ronchi.json that the steps made, each when asked for; false when one could not
// be written.
bool writeTesterFiles(const BatchTesterState &state, const std::filesystem::path &folder,
                      std::ostream &err,
                      const std::function<std::string(const RasterCanvas &)> &encodePng,
                      const std::function<bool(const char *)> &wanted);

} // namespace polishsim::batch
