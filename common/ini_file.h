// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Sectioned key=value files of the initialisation-file kind, read and written by our own code:
// case-insensitive keys, CR LF line ends, every line not written left exactly as it was.
namespace polishsim {

using IniEntry = std::pair<std::string, std::string>;

// The longest value a read gives back, in characters (UTF-8 code points); longer ones are cut.
inline constexpr std::size_t kIniValueMaxChars = 119;

// What a read makes of the raw text after "=": blanks around it removed, one pair of enclosing
// quote marks removed, cut at 119 characters, trailing blanks removed.
std::string normalizeIniValue(std::string_view raw);

// The keys of one section, gathered once for many look-ups.
class IniSection {
public:
  // The same answer as IniDocument::value for this section.
  std::optional<std::string> value(std::string_view key) const;

private:
  friend class IniDocument;
  std::unordered_map<std::string, std::string> m_values; // lower-case key -> normalised value
};

class IniDocument {
public:
  // Parses file bytes; odd line ends, a byte-order mark or junk lines never fail.
  static IniDocument parse(std::string_view bytes);
  // A missing or unreadable file reads as an empty document.
  static IniDocument read(const std::filesystem::path &path);

  // The value of a key: trimmed, one pair of enclosing quotes removed, cut at 119 characters,
  // trailing blanks removed. nullopt when the section or key is missing.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // Every key of a section (the first line of each key counts, as for value).
  IniSection section(std::string_view name) const;
  // Replaces the key's line in its section or appends it to the section (creating the section).
  // Line breaks in the value are written as blanks, so one key stays one line.
  void set(std::string_view section, std::string_view key, std::string_view value);
  // The same for many keys of one section at once, in their order (one pass over the lines).
  void setAll(std::string_view section, std::span<const IniEntry> entries);
  // The whole text with CR LF line ends (a byte-order mark read in is written back).
  std::string serialize() const;

  // The lines without their line ends.
  const std::vector<std::string> &lines() const { return m_lines; }

private:
  std::vector<std::string> m_lines;
  bool m_byteOrderMark = false;
};

// Writes the entries into one section of a file safely: under a short lock the file is re-read
// (so keys another copy wrote meanwhile are kept), changed, written to a temporary file in the
// same folder and renamed over the old one. False with a reason when the write failed; the old
// file is then untouched.
bool updateIniFile(const std::filesystem::path &path, std::string_view section,
                   std::span<const IniEntry> entries, std::string *error);

} // namespace polishsim
