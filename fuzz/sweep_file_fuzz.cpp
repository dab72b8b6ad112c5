// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target of the sweep file's reading: the header is taken or refused with a reason, every
// row line either splits into fields that write back (csvField) as a line that splits into the
// same fields, and becomes a row's options or a reason, never anything else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_lines.h"
#include "tools/batch/batch_sweep.h"

namespace {

void check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

// The fields written back as one line of sweep.csv would hold them.
std::string written(const std::vector<std::string> &fields) {
  std::string line;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    line += (k > 0 ? "," : "") + polishsim::batch::csvField(fields[k]);
  }
  return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace polishsim::batch;
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  polishsim::TextLines lines(bytes);
  std::string_view first;
  if (!lines.next(first)) {
    return 0;
  }
  const auto header = splitCsvLine(first);
  if (!header) {
    return 0;
  }
  check(splitCsvLine(written(*header)) == header);
  if (!checkSweepHeader(*header).empty()) {
    return 0;
  }
  const BatchOptions start;
  int rows = 0;
  for (std::string_view line; lines.next(line) && rows < 64;) {
    check(line.find_first_of("\r\n") == std::string_view::npos);
    const auto fields = splitCsvLine(line);
    if (!fields) {
      continue;
    }
    ++rows;
    check(splitCsvLine(written(*fields)) == fields);
    std::string error;
    const auto options = rowOptions(start, *header, *fields, &error);
    check(options.has_value() == error.empty());
    if (options) {
      check(options->overrides.size() <= fields->size());
    }
  }
  return 0;
}
