// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/reliability/state_check.h"

#include <array>
#include <cmath>
#include <sstream>
#include <utility>

#include "app/settings_file.h"
#include "common/ini_file.h"
#include "common/numbers.h"
#include "common/safe_write.h"
#include "common/text_encoding.h"
#include "surface/surface_text.h"

namespace polishsim::reliability {
namespace {

// Looks for the first broken rule in the shared state or in the saved files and returns it as
// text, with an empty string when nothing is found. finiteProblem scans n doubles and names the
// first NaN or infinity with its index; stateProblem runs it over the grids, the profile arrays
// and the stroke points, and checks the pass counter and its label in between. writtenFilesProblem
// and reencodeSettings use no Workspace: they work on a data folder through IniDocument, the first
// only reading, the second replacing the settings file.
std::string finiteProblem(const char *what, const double *values, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    if (!std::isfinite(values[k])) {
      std::ostringstream out;
      out << what << "[" << k << "] = " << values[k];
      return out.str();
    }
  }
  return {};
}

} // namespace

std::string stateProblem(const Workspace &ws) {
  if (auto p = finiteProblem("removal", ws.grid.removal.values.data(), kGridPoints); !p.empty()) {
    return p;
  }
  if (auto p = finiteProblem("averagedRemoval", ws.grid.averagedRemoval.values.data(), kGridPoints);
      !p.empty()) {
    return p;
  }
  const SurfaceProfile &pr = ws.profile;
  // The normal lengths and their changes too: a build whose normals are not finite (a flat
  // base, a surface with a flat part, an extreme conic) is refused and keeps the old values.
  const std::array<std::pair<const char *, const ProfileArray *>, 11> arrays{{
      {"rawRemoval", &pr.rawRemoval},
      {"windowSamples", &pr.windowSamples},
      {"smoothedRemoval", &pr.smoothedRemoval},
      {"baseSurface", &pr.baseSurface},
      {"baseScratch", &pr.baseScratch},
      {"surfaceHeight", &pr.surfaceHeight},
      {"normalLength", &pr.normalLength},
      {"normalChange", &pr.normalChange},
      {"paraboloidChange", &pr.paraboloidChange},
      {"baseNormalLength", &pr.baseNormalLength},
      {"baseNormalChange", &pr.baseNormalChange},
  }};
  // The index reported here counts from the start of the storage, while ProfileArray's own
  // subscript also takes negative positions, so the two numbers can differ.
  for (const auto &[what, array] : arrays) {
    if (auto p = finiteProblem(what, array->values.data(), array->values.size()); !p.empty()) {
      return p;
    }
  }
  if (!std::isfinite(pr.peakAverageRemoval)) {
    return "peakAverageRemoval not finite";
  }
  // Every operation hides the progress bar again when it ends, refused or not.
  if (ws.main.visible(Main::ProgressBar1)) {
    return "ProgressBar1 left visible";
  }
  // The pass counter label follows the counter.
  const std::string &label = ws.main.text(Main::Label20);
  // The conditional binds last: at passCount 0 the label must be exactly one of the two texts, so
  // "0" is reported; at another count the number read from the label must equal it.
  if (ws.grid.passCount == 0 ? label != "空" && label != "00"
                             : readNumber(label) != ws.grid.passCount) {
    return "Label20 \"" + label + "\" with passCount " + std::to_string(ws.grid.passCount);
  }
  if (ws.grid.passCount < 0) {
    return "passCount " + std::to_string(ws.grid.passCount);
  }
  // BL_END is the last used index, with -1 for an empty stroke. This check has to come before the
  // scan below: a value of -2 would make BL_END + 1 negative and turn into a huge std::size_t.
  if (ws.strokePath.BL_END < -1 || ws.strokePath.BL_END > kStrokeLastIndex) {
    return "BL_END " + std::to_string(ws.strokePath.BL_END);
  }
  const StrokePath &sp = ws.strokePath;
  for (const auto &[what, values] :
       std::array<std::pair<const char *, const std::array<double, kStrokeCapacity> *>, 4>{
           {{"STX", &sp.STX}, {"STY", &sp.STY}, {"SPX", &sp.SPX}, {"SPY", &sp.SPY}}}) {
    // Only the used points are scanned: BL_END = 4 covers indexes 0 to 4, and -1 gives a count of
    // 0, so leftover values further up are not reported.
    if (auto p = finiteProblem(what, values->data(), static_cast<std::size_t>(sp.BL_END + 1));
        !p.empty()) {
      return p;
    }
  }
  return {};
}

std::string writtenFilesProblem(const std::filesystem::path &dataFolder) {
  std::error_code ec;
  // With ec, a folder that cannot be opened yields an empty range instead of an exception, and the
  // result is then empty too.
  for (const auto &entry : std::filesystem::directory_iterator(dataFolder, ec)) {
    const std::string name = entry.path().filename().string();
    const bool surface = name.starts_with("MENDT") && name.ends_with(".ini");
    const bool settings = name == kSettingsFileName;
    if (!surface && !settings) {
      continue;
    }
    const IniDocument doc = IniDocument::read(entry.path());
    for (const std::string &line : doc.lines()) {
      // Lines without '=', such as section headers, hold no value to check.
      const auto eq = line.find('=');
      if (eq == std::string::npos) {
        continue;
      }
      const std::string key = line.substr(0, eq);
      // Only keys with these prefixes must hold a finite number: STX3 in the settings file is
      // checked, XL is passed over.
      const bool computed = surface ? key.starts_with("MEN")
                                    : key.starts_with("STX") || key.starts_with("STY") ||
                                          key.starts_with("SPX") || key.starts_with("SPY");
      if (computed && !readFiniteNumber(normalizeIniValue(line.substr(eq + 1)))) {
        return name + ": " + line;
      }
    }
  }
  return {};
}

void reencodeSettings(const std::filesystem::path &dataFolder, bool utf16) {
  const std::filesystem::path file = dataFolder / kSettingsFileName;
  const IniRead read = IniDocument::load(file);
  // A settings file that cannot be read is left as it is.
  if (read.status != IniRead::Status::Ok) {
    return;
  }
  std::string text;
  for (const std::string &line : read.doc.lines()) {
    text += line;
    text += "\r\n";
  }
  // The UTF-8 mark is put in front by hand; on the UTF-16 side that is left to encodeUtf16.
  const std::string bytes = utf16 ? encodeUtf16(text, false) : "\xEF\xBB\xBF" + text;
  (void)writeFileSafely(file, bytes);
}

} // namespace polishsim::reliability
