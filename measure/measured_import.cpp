// SPDX-License-Identifier: GPL-3.0-or-later

#include "measure/measured_import.h"

#include "figure/figure_settings.h"
#include "surface/curvature.h"

namespace polishsim {

std::optional<ImportedSurface> importMeasuredMirror(Workspace &ws, SurfaceState &state,
                                                    const std::filesystem::path &file) {
  SurfaceReduction reduced = importMeasuredFile(file);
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
  ws.settingTexts[std::string(kFigDiameter.key)] = s.diameterText;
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
  return std::move(reduced.surface);
}

} // namespace polishsim
