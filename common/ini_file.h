#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Sectioned key=value files of the initialisation-file kind, read and written by our own code:
// case-insensitive keys, CR LF line ends, every line not written left exactly as it was.
namespace polishsim {

class IniDocument {
public:
  // Parses file bytes; odd line ends, a byte-order mark or junk lines never fail.
  static IniDocument parse(std::string_view bytes);
  // A missing or unreadable file reads as an empty document.
  static IniDocument read(const std::filesystem::path& path);

  // The value of a key: trimmed, one pair of enclosing quotes removed, cut at 119 characters,
  // trailing blanks removed. nullopt when the section or key is missing.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // Replaces the key's line in its section or appends it to the section (creating the section).
  void set(std::string_view section, std::string_view key, std::string_view value);
  // The whole text with CR LF line ends.
  std::string serialize() const;

private:
  std::vector<std::string> m_lines;
};

using IniEntry = std::pair<std::string, std::string>;

// Writes the entries into one section of a file safely: under a short lock the file is re-read
// (so keys another copy wrote meanwhile are kept), changed, written to a temporary file in the
// same folder and renamed over the old one. False with a reason when the write failed; the old
// file is then untouched.
bool updateIniFile(const std::filesystem::path& path, std::string_view section,
                   std::span<const IniEntry> entries, std::string* error);

} // namespace polishsim
