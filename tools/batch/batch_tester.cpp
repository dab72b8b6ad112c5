// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/batch/batch_tester.h"

#include <limits>
#include <utility>
#include <vector>

#include "app/result_files.h"
#include "app/session_tester.h"
#include "common/safe_write.h"
#include "figure/figure_settings.h"

namespace polishsim::batch {
namespace {

bool writeOne(const std::filesystem::path &path, std::string_view bytes, std::ostream &err) {
  const FileResult result = writeFileSafely(path, bytes);
  if (!result.ok()) {
    err << "polishsim-batch: cannot write " << path.string() << '\n'
        << "polishsim-batch:   " << result.error << '\n';
    return false;
  }
  return true;
}

} // namespace

bool isTesterStep(StepKind kind) { return kind == StepKind::Ronchi || kind == StepKind::Foucault; }

void runTesterStep(Session &session, const BatchStep &step, BatchTesterState &state) {
  Workspace &ws = session.ws();
  const bool ronchi = step.kind == StepKind::Ronchi;
  if (ronchi) {
    state.ronchi.reset();
    state.ronchiJson.reset();
  } else {
    state.foucault.reset();
  }
  const auto number = [](const std::string &text) {
    return parseFigureNumber(text).value_or(std::numeric_limits<double>::quiet_NaN());
  };
  const double offset = number(step.textX);
  const double lines = ronchi ? number(step.textY) : 100.0;
  const double source = !ronchi && !step.textY.empty() ? number(step.textY) : 0.1;
  const SessionTester tester = sessionTester(session, offset, lines, source, 0);
  if (tester.problem) {
    ws.ui.message(*tester.problem);
    return;
  }
  const TesterSurfaces &surfaces = tester.surfaces;
  if (const auto note = testerNote(tester.setup)) {
    ws.ui.notice(*note);
  }
  std::vector<const FigureHeights *> shown{&*surfaces.before};
  if (surfaces.after) {
    shown.push_back(&*surfaces.after);
  }
  const TesterView view = ronchi ? TesterView::Ronchigram : TesterView::Shadowgram;
  RasterCanvas picture = testerPicture(view, shown, tester.setup, kTesterPictureHeight);
  if (ronchi) {
    state.ronchi = std::move(picture);
    state.ronchiJson = ronchiJson(surfaces, tester.setup);
  } else {
    state.foucault = std::move(picture);
  }
}

bool writeTesterFiles(const BatchTesterState &state, const std::filesystem::path &folder,
                      std::ostream &err,
                      const std::function<std::string(const RasterCanvas &)> &encodePng,
                      const std::function<bool(const char *)> &wanted) {
  bool written = true;
  for (const auto &[name, picture] :
       {std::pair<const char *, const std::optional<RasterCanvas> *>{"ronchi.png", &state.ronchi},
        {"foucault.png", &state.foucault}}) {
    if (!*picture || !wanted(name) || !encodePng) {
      continue;
    }
    const std::string png = encodePng(**picture);
    if (png.empty()) {
      err << "polishsim-batch: cannot write " << (folder / name).string() << '\n'
          << "polishsim-batch:   the picture could not be encoded as PNG\n";
      written = false;
      continue;
    }
    written &= writeOne(folder / name, png, err);
  }
  if (state.ronchiJson && wanted("ronchi.json")) {
    written &=
        writeOne(folder / "ronchi.json",
                 jsonWithVersionMembers(kRonchiFormatVersion, *state.ronchiJson) + "\n", err);
  }
  return written;
}

} // namespace polishsim::batch
