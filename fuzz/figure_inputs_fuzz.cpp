// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target of the figure inputs. Input: lines of text, read as FIG_D, FIG_WL, FIG_TEPS,
// FIG_ZONES, FIG_ZRAD, FIG_SRC and the F-number box, in that order. Either the inputs are
// refused with a message and no figure, or every figure of a half-corrected f/5 mirror before
// and after a zonal removal is a number; the JSON and CSV files never hold NaN or infinity.
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "figure/figure_report.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace polishsim;
  using polishsim::fuzz::check;
  const std::string text(reinterpret_cast<const char *>(data), size);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (lines.size() < 7) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
  lines.resize(7);
  std::size_t k = 0;
  std::map<std::string_view, std::string> texts;
  for (const FigureSettingKey &key : kFigureSettingKeys) {
    texts[key.key] = lines[k++];
  }
  const FigureInputsResult inputs =
      readFigureInputs([&texts](const FigureSettingKey &key) { return texts[key.key]; },
                       parseFigureNumber(lines[6]));

  const FigureHeights before = conicHeights(0.5, 5);
  FigureHeights after = before;
  for (std::size_t n = 0; n < after.size(); ++n) {
    after[n] -= 1e-4 * std::exp(-static_cast<double>(n * n) / 2000.0);
  }
  const FigureReport report = figureReport(inputs, before, after);
  check(report.problem.has_value() != (report.before && report.after && report.target),
        "a message or every figure");
  if (!report.problem) {
    for (const SurfaceFigure *f : {&*report.before, &*report.after, &*report.target}) {
      check(std::isfinite(f->pvNm) && std::isfinite(f->rmsNm) && std::isfinite(f->strehl) &&
                f->strehl >= 0 && f->strehl <= 1,
            "finite figures");
    }
  }
  std::ostringstream csv;
  writeFigureCsv(report, csv);
  for (const std::string &file : {figureReportJson(report), csv.str()}) {
    check(file.find("nan") == std::string::npos && file.find("inf") == std::string::npos,
          "no NaN or infinity in the files");
  }
  return 0;
}
