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

#include "common/safe_write.h"

// Sectioned key=value files of the initialisation-file kind, read and written by our own code:
// case-insensitive keys, CR LF line ends, every line not written left exactly as it was.
namespace polishsim {

using IniEntry = std::pair<std::string, std::string>;

// The largest settings or surface file that is read, and written: a file the reader would refuse
// is never written.
inline constexpr std::size_t kIniMaxFileBytes = std::size_t{4} * 1024 * 1024;

// How the file's text was stored; a file is written back the way it came.
enum class TextEncoding {
  Utf8,    // UTF-8 (or bytes in another 8-bit code, passed through)
  Utf8Bom, // UTF-8 with a byte-order mark
  Utf16LE, // UTF-16 little-endian with a byte-order mark, as some editors save
  Utf16BE, // UTF-16 big-endian with a byte-order mark
};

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

struct IniRead;

class IniDocument {
public:
  // Parses file bytes; odd line ends, a byte-order mark (UTF-8 or UTF-16) or junk lines never
  // fail. Text after a UTF-16 mark is decoded (a broken unit becomes U+FFFD).
  static IniDocument parse(std::string_view bytes);
  // A missing or unreadable file reads as an empty document.
  static IniDocument read(const std::filesystem::path &path);
  // Reads a file and says what was found: missing, read, or refused with the cause (a file that
  // cannot be read, is not a regular file, is larger than kIniMaxFileBytes, or is text in an
  // encoding this reader does not know).
  static IniRead load(const std::filesystem::path &path);
  // Why bytes read from a file cannot be taken for a document; nullopt when they can.
  static std::optional<std::string> encodingProblem(std::string_view bytes);

  // The value of a key: trimmed, one pair of enclosing quotes removed, cut at 119 characters,
  // trailing blanks removed. nullopt when the section or key is missing.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // Every key of a section (the first line of each key counts, as for value).
  IniSection section(std::string_view name) const;
  // Replaces the key's line in its section or appends it to the section (creating the section).
  // Line breaks in the value are written as blanks, so one key stays one line. In a UTF-16
  // document, names that are not UTF-8 are not written and other bytes of a value become U+FFFD.
  void set(std::string_view section, std::string_view key, std::string_view value);
  // The same for many keys of one section at once, in their order (one pass over the lines).
  void setAll(std::string_view section, std::span<const IniEntry> entries);
  // The whole text with CR LF line ends, in the encoding it was read in (with its byte-order
  // mark).
  std::string serialize() const;
  TextEncoding encoding() const { return m_encoding; }

  // The lines without their line ends.
  std::vector<std::string> lines() const;

private:
  template <typename Visit> void forEachLine(Visit visit) const;

  // Every line followed by one '\n' (lines hold no line breaks): memory in proportion to the
  // file, and every pass over it linear.
  std::string m_text;
  TextEncoding m_encoding = TextEncoding::Utf8;
};

// What IniDocument::load found.
struct IniRead {
  enum class Status { Missing, Ok, Refused };
  Status status = Status::Missing;
  IniDocument doc;
  // The file and why it was refused (status Refused).
  std::string error;
};

// Writes the entries into one section of a file safely (updateFileSafely): under the folder lock
// the file is re-read (so keys another copy wrote meanwhile are kept), changed and written back
// in its own encoding. A symbolic link to a file of the user's own is written through. The
// reason when the write failed or was refused (a file that cannot be read, a read-only file, a
// result larger than kIniMaxFileBytes); the old file is then untouched.
FileResult updateIniFile(const std::filesystem::path &path, std::string_view section,
                         std::span<const IniEntry> entries);

} // namespace polishsim
