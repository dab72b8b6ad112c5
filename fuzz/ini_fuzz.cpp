// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target of the INI reader and writer. Input: a first line "section<TAB>key<TAB>value"
// (byte 1 in the value stands for a line feed), then the bytes of a file. The file is read, the key
// written, and the result read back: the key holds the value, every other line is unchanged, and
// writing and reading again changes nothing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/ini_file.h"
#include "common/text_encoding.h"

namespace {

using polishsim::IniDocument;
using polishsim::IniEntry;

void check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

std::string_view cutAt(std::string_view &text, char separator) {
  const auto pos = text.find(separator);
  const std::string_view head = text.substr(0, pos);
  text.remove_prefix(pos == std::string_view::npos ? text.size() : pos + 1);
  return head;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Names the writer takes; it leaves the document alone for any other.
bool plainName(std::string_view name, bool section) {
  if (name.empty() || isBlank(name.front()) || isBlank(name.back())) {
    return false;
  }
  for (char c : name) {
    if (c == '\r' || c == '\n' || c == '\0' || c == (section ? ']' : '=')) {
      return false;
    }
  }
  return section || (name.front() != ';' && name.front() != '[');
}

// What reading gives for a written value: line breaks were written as blanks.
std::string expectedRead(std::string_view value) {
  std::string v(value);
  for (char &c : v) {
    if (c == '\r' || c == '\n') {
      c = ' ';
    }
  }
  return polishsim::normalizeIniValue(v);
}

// The lines after a write are the old ones with one line replaced, one line inserted, or a
// section line and a key line appended.
void checkOtherLinesKept(const std::vector<std::string> &before,
                         const std::vector<std::string> &after) {
  if (after.size() == before.size()) {
    int differing = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
      differing += before[i] != after[i] ? 1 : 0;
    }
    check(differing <= 1);
  } else if (after.size() == before.size() + 1) {
    std::size_t i = 0;
    while (i < before.size() && before[i] == after[i]) {
      ++i;
    }
    for (std::size_t j = i; j < before.size(); ++j) {
      check(before[j] == after[j + 1]);
    }
  } else {
    check(after.size() == before.size() + 2);
    for (std::size_t i = 0; i < before.size(); ++i) {
      check(before[i] == after[i]);
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char *>(data), size);
  std::string_view header = cutAt(input, '\n');
  const std::string section(cutAt(header, '\t'));
  const std::string key(cutAt(header, '\t'));
  // The header line cannot hold a line feed: byte 1 in the value stands for one.
  std::string value(header);
  for (char &c : value) {
    if (c == '\x01') {
      c = '\n';
    }
  }

  IniDocument doc = IniDocument::parse(input);
  // A UTF-16 document holds text only: names must be UTF-8, other bytes of a value are replaced.
  const bool wide = doc.encoding() == polishsim::TextEncoding::Utf16LE ||
                    doc.encoding() == polishsim::TextEncoding::Utf16BE;
  const auto storable = [wide](std::string_view name) {
    return !wide || polishsim::validUtf8(name) == name;
  };
  if (wide) {
    std::string stored;
    for (char c : value) {
      stored += (c == '\n' || c == '\r') ? ' ' : c;
    }
    value = polishsim::validUtf8(stored);
  }
  const std::vector<std::string> before = doc.lines();
  const auto oldValue = doc.value(section, key);
  check(doc.section(section).value(key) == oldValue);

  // Writing and reading back the untouched document is the identity on its lines.
  check(IniDocument::parse(doc.serialize()).lines() == before);

  doc.set(section, key, value);
  const std::vector<std::string> &after = doc.lines();
  if (!plainName(section, true) || !plainName(key, false) || !storable(section) || !storable(key)) {
    check(after == before);
    return 0;
  }
  checkOtherLinesKept(before, after);
  check(doc.value(section, key) == expectedRead(value));

  const IniDocument reread = IniDocument::parse(doc.serialize());
  check(reread.lines() == after);
  check(reread.value(section, key) == expectedRead(value));
  check(reread.section(section).value(key) == expectedRead(value));

  // A batch write of the same key twice keeps the second value.
  IniDocument batch = IniDocument::parse(input);
  const std::vector<IniEntry> entries{{key, "first"}, {key, value}};
  batch.setAll(section, entries);
  check(batch.value(section, key) == expectedRead(value));
  return 0;
}
