// SPDX-License-Identifier: GPL-3.0-or-later

#include "measure/measured_import.h"

#include <array>
#include <charconv>
#include <new>

#include "common/safe_write.h"

#include "common/ui_services.h"
#include "figure/figure_settings.h"
#include "surface/curvature.h"

namespace polishsim {
namespace {

// The shortest text that reads back as the same double.
std::string shortestText(double value) {
  std::array<char, 32> buffer{};
  const auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), r.ptr);
}

// What part of the radius the data leave out, when it is more than a tenth: readings whose last
// zone stops short of the rim, or a profile with a stretch between two points. The surface
// there is the reduction's continuation of the data, not a measurement.
std::string coverageWarning(const MeasuredMirror &mirror) {
  const double rim = mirror.diameter / 2;
  const double allowed = 0.1 * rim;
  if (mirror.format == MeasuredFormat::Foucault && !mirror.zones.empty() &&
      rim - mirror.zones.back().outer > allowed) {
    return "  注意: 測定されているのは半径 " + shortestText(mirror.zones.back().outer) +
           " mm までです（鏡の半径 " + shortestText(rim) +
           " mm）。それより外の面は測定値からの外挿で、確かではありません。";
  }
  if (mirror.format == MeasuredFormat::Profile) {
    for (std::size_t k = 1; k < mirror.points.size(); ++k) {
      const ProfilePoint &a = mirror.points[k - 1];
      const ProfilePoint &b = mirror.points[k];
      if (b.r - a.r > allowed) {
        return "  注意: プロファイルの半径 " + shortestText(a.r) + " mm から " + shortestText(b.r) +
               " mm までには点がありません（" + std::to_string(a.line) + " 行目と " +
               std::to_string(b.line) +
               " 行目の間）。その間の面は直線でつないだもので、確かではありません。";
      }
    }
  }
  return {};
}

} // namespace

std::optional<ImportedSurface> importMeasuredMirror(Workspace &ws, SurfaceState &state,
                                                    const std::filesystem::path &file) {
  SurfaceReduction reduced;
  std::string warning;
  try {
    MeasuredRead read = readMeasuredMirror(file);
    if (read.mirror) {
      reduced = reduceMeasuredMirror(*read.mirror);
      if (!reduced.surface) {
        reduced.problem += "\n  " + pathText(file);
      }
      warning = coverageWarning(*read.mirror);
    } else {
      reduced.problem = std::move(read.problem);
    }
  } catch (const std::bad_alloc &) {
    // Nothing is changed before the reduction is whole.
    reduced = SurfaceReduction();
    reduced.problem = kOutOfMemoryMessage;
  }
  if (!reduced.surface) {
    ws.ui.message(reduced.problem);
    return std::nullopt;
  }
  const ImportedSurface &s = *reduced.surface;
  ProfileArray &base = ws.profile.baseSurface;
  for (int n = 0; n <= kImportedLastIndex; ++n) {
    base[n] = s.heights[static_cast<std::size_t>(n)];
    base[-n] = s.heights[static_cast<std::size_t>(n)];
  }
  MeasuredBase measured;
  for (int n = 0; n <= kImportedLastIndex; ++n) {
    measured.heights[static_cast<std::size_t>(n)] = s.heights[static_cast<std::size_t>(n)];
  }
  const std::u8string name = file.filename().u8string();
  measured.name.assign(name.begin(), name.end());
  measured.readingError = s.readingError;
  measured.draws = s.readingDraws;
  state.measuredBase = std::move(measured);
  ws.main.setText(Main::Text22, s.fNumberText);
  // The figure analysis scales the model back to the mirror's own size.
  // In full: the zone edges beside it are checked against D / 2 to the last digit.
  ws.settingTexts[std::string(kFigDiameter.key)] = shortestText(s.diameter);
  // Readings bring their mask along, so the Foucault table reads the zones the bench read.
  if (s.mask) {
    ws.settingTexts[std::string(kFigZones.key)] = formatZoneEdges(s.mask->edges);
    ws.settingTexts[std::string(kFigZoneRadius.key)] =
        std::string(zoneRadiusName(s.mask->zoneRadius));
    ws.settingTexts[std::string(kFigSource.key)] = std::string(sourceName(s.mask->fixedSource));
  }
  if (ws.main.checked(Main::Check6)) {
    showCurvatureChange(ws, state);
  } else {
    // Ticking the box runs its click operation: the curvature change from the base.
    ws.main.setChecked(Main::Check6, true);
  }
  if (!warning.empty()) {
    ws.ui.message(warning + "\n  " + pathText(file));
  }
  return std::move(reduced.surface);
}

} // namespace polishsim
