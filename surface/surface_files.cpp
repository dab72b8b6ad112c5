// SPDX-License-Identifier: GPL-3.0-or-later

#include "surface/surface_files.h"

#include <array>
#include <cstdio>
#include <vector>

#include "common/ini_file.h"
#include "common/numbers.h"
#include "surface/curvature.h"
#include "surface/surface_text.h"

namespace polishsim {

namespace {

constexpr int kLastKey = 101;

std::string fileNameOf(std::string_view suffix) { return "MENDT" + std::string(suffix) + ".ini"; }

// The path text for messages, as UTF-8.
std::string displayPath(const std::filesystem::path &path) {
  const std::u8string u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
}

bool refuseSuffix(Workspace &ws, std::string_view suffix) {
  if (const auto problem = surfaceSuffixProblem(suffix)) {
    ws.ui.message(*problem);
    return true;
  }
  return false;
}

} // namespace

std::optional<std::string> surfaceSuffixProblem(std::string_view suffix) {
  constexpr std::string_view kForbidden = "<>:\"/\\|?*";
  bool bad = suffix.find("..") != std::string_view::npos;
  for (const char ch : suffix) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7f || kForbidden.find(ch) != std::string_view::npos) {
      bad = true;
    }
  }
  if (!bad) {
    return std::nullopt;
  }
  return "  面データのファイル名に使えない文字があります。\n"
         "  \\ / : * ? \" < > | 、\"..\" と制御文字は使えません。";
}

std::filesystem::path surfaceFilePath(const std::filesystem::path &folder,
                                      std::string_view suffix) {
  const std::string name = fileNameOf(suffix);
  return folder / std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string surfaceKey(int k) {
  std::array<char, 16> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "MEN%03d", k);
  return buffer.data();
}

bool saveSurface(Workspace &ws) {
  const std::string &suffix = ws.main.text(Main::Text20);
  if (refuseSuffix(ws, suffix)) {
    return false;
  }
  const std::filesystem::path path = surfaceFilePath(ws.dataFolder, suffix);
  std::vector<IniEntry> entries;
  entries.reserve(kLastKey + 1);
  for (int k = kLastKey; k >= 0; --k) {
    entries.emplace_back(surfaceKey(k), formatPattern(ws.profile.surfaceHeight[k], "0.000000000"));
  }
  const FileResult result = updateIniFile(path, kSurfaceSection, entries);
  if (!result.ok()) {
    ws.ui.message("  面データを保存できませんでした。\n  " + displayPath(path) + "\n  " +
                  result.error);
    ++ws.failedWrites;
    return false;
  }
  ws.planResultUnsaved = false;
  return true;
}

bool loadSurface(Workspace &ws, SurfaceState &state) {
  const std::string &suffix = ws.main.text(Main::Text24);
  if (refuseSuffix(ws, suffix)) {
    return false;
  }
  const std::filesystem::path path = surfaceFilePath(ws.dataFolder, suffix);
  SurfaceProfile &p = ws.profile;
  std::array<double, kLastKey + 1> heights{};
  std::string problem;
  const IniRead read = IniDocument::load(path);
  if (read.status == IniRead::Status::Missing) {
    problem = "  面データのファイルがありません。\n  " + displayPath(path);
  } else if (read.status == IniRead::Status::Refused) {
    problem = "  面データのファイルを読み込めませんでした。\n  " + read.error;
  } else {
    const IniSection section = read.doc.section(kSurfaceSection);
    for (int k = kLastKey; k >= 0 && problem.empty(); --k) {
      const std::string key = surfaceKey(k);
      const std::optional<std::string> text = section.value(key);
      const std::optional<double> v = text ? readFiniteNumber(*text) : std::nullopt;
      if (!v) {
        problem = "  面データのファイルの " + key + " が" +
                  (text ? "数値ではありません" : "ありません") + "。\n  " + displayPath(path);
      } else {
        heights[static_cast<std::size_t>(k)] = *v;
      }
    }
  }
  if (!problem.empty()) {
    // An unusable file leaves a base that re-polishing refuses.
    heights.fill(0.0);
  }
  for (int k = 0; k <= kLastKey; ++k) {
    p.baseSurface[k] = heights[static_cast<std::size_t>(k)];
    p.baseSurface[-k] = heights[static_cast<std::size_t>(k)];
  }
  if (!problem.empty()) {
    ws.ui.message(problem);
  }
  if (problem.empty()) {
    ws.planResultUnsaved = false;
  }
  showCurvatureChange(ws, state);
  return problem.empty();
}

} // namespace polishsim
