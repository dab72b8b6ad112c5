// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/ini_file.h"

#include <algorithm>

#include "common/text_encoding.h"

namespace polishsim {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) {
      return false;
    }
  }
  return true;
}

std::string lowerCopy(std::string_view text) {
  std::string out(text);
  for (char &c : out) {
    c = lowerAscii(c);
  }
  return out;
}

// A section line: its name between "[" and "]" (the rest of the line when "]" is missing).
std::optional<std::string_view> sectionName(std::string_view line) {
  const std::string_view t = trim(line);
  if (t.empty() || t.front() != '[') {
    return std::nullopt;
  }
  std::string_view name = t.substr(1);
  const auto close = name.find(']');
  if (close != std::string_view::npos) {
    name = name.substr(0, close);
  }
  return trim(name);
}

struct KeyLine {
  std::string_view key;
  std::string_view rawValue;
};

// A key line: the key before the first "=" and the raw text after it. Comments (";") and lines
// without "=" are not key lines.
std::optional<KeyLine> keyLine(std::string_view line) {
  const std::string_view t = trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') {
    return std::nullopt;
  }
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view key = trim(t.substr(0, eq));
  if (key.empty()) {
    return std::nullopt;
  }
  return KeyLine{key, t.substr(eq + 1)};
}

// A key or section name that survives a write and a read unchanged.
bool isPlainName(std::string_view name, bool isSection) {
  if (name.empty() || isBlank(name.front()) || isBlank(name.back())) {
    return false;
  }
  for (char c : name) {
    if (c == '\r' || c == '\n' || c == '\0') {
      return false;
    }
    if (isSection ? c == ']' : c == '=') {
      return false;
    }
  }
  return isSection || (name.front() != ';' && name.front() != '[');
}

std::string lineValue(std::string_view value) {
  std::string out(value);
  for (char &c : out) {
    if (c == '\r' || c == '\n') {
      c = ' ';
    }
  }
  return out;
}

} // namespace

template <typename Visit> void IniDocument::forEachLine(Visit visit) const {
  std::size_t start = 0;
  while (start < m_text.size()) {
    const std::size_t end = m_text.find('\n', start);
    if (!visit(std::string_view(m_text).substr(start, end - start), start)) {
      return;
    }
    start = end + 1;
  }
}

std::string normalizeIniValue(std::string_view raw) {
  std::string_view v = trim(raw);
  if (v.size() >= 2 && v.front() == v.back() && (v.front() == '"' || v.front() == '\'')) {
    v = v.substr(1, v.size() - 2);
  }
  // Cut after 119 characters, never inside a multi-byte character.
  std::size_t chars = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const auto byte = static_cast<unsigned char>(v[i]);
    if ((byte & 0xC0u) != 0x80u) {
      if (chars == kIniValueMaxChars) {
        v = v.substr(0, i);
        break;
      }
      ++chars;
    }
  }
  while (!v.empty() && isBlank(v.back())) {
    v.remove_suffix(1);
  }
  return std::string(v);
}

IniDocument IniDocument::parse(std::string_view bytes) {
  IniDocument doc;
  std::string decoded;
  if (bytes.starts_with(kByteOrderMark)) {
    doc.m_encoding = TextEncoding::Utf8Bom;
    bytes.remove_prefix(kByteOrderMark.size());
  } else if (bytes.starts_with(kUtf16LEMark) || bytes.starts_with(kUtf16BEMark)) {
    const bool bigEndian = bytes.starts_with(kUtf16BEMark);
    doc.m_encoding = bigEndian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
    decoded = decodeUtf16(bytes.substr(2), bigEndian);
    bytes = decoded;
  }
  // Every line end (CR LF, LF or CR) becomes one LF.
  doc.m_text.reserve(bytes.size() + 1);
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t end = bytes.find_first_of("\r\n", i);
    if (end == std::string_view::npos) {
      doc.m_text.append(bytes.substr(i));
      doc.m_text += '\n';
      break;
    }
    doc.m_text.append(bytes.substr(i, end - i));
    doc.m_text += '\n';
    i = end + 1;
    if (bytes[end] == '\r' && i < bytes.size() && bytes[i] == '\n') {
      ++i;
    }
  }
  return doc;
}

std::optional<std::string> IniDocument::encodingProblem(std::string_view bytes) {
  if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
      bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
    return "the file is UTF-32 text, which is not read (save it as UTF-8 or UTF-16)";
  }
  if (bytes.starts_with(kUtf16LEMark) || bytes.starts_with(kUtf16BEMark)) {
    return std::nullopt;
  }
  // Text with many NUL bytes is UTF-16 without its byte-order mark, or not text at all.
  const auto nuls = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0'));
  if (nuls > 0 && nuls * 8 >= bytes.size()) {
    return "the file is not text in UTF-8, or in UTF-16 with a byte-order mark";
  }
  return std::nullopt;
}

IniRead IniDocument::load(const std::filesystem::path &path) {
  IniRead out;
  const FileContent content = readFileBounded(path, kIniMaxFileBytes);
  if (content.status == FileContent::Status::Missing) {
    return out;
  }
  if (content.status == FileContent::Status::Failed) {
    out.status = IniRead::Status::Refused;
    out.error = content.error;
    return out;
  }
  if (const auto problem = encodingProblem(content.bytes)) {
    out.status = IniRead::Status::Refused;
    out.error = pathText(path) + ": " + *problem;
    return out;
  }
  out.status = IniRead::Status::Ok;
  out.doc = parse(content.bytes);
  return out;
}

IniDocument IniDocument::read(const std::filesystem::path &path) {
  IniRead r = load(path);
  return r.status == IniRead::Status::Ok ? std::move(r.doc) : IniDocument{};
}

std::vector<std::string> IniDocument::lines() const {
  std::vector<std::string> out;
  forEachLine([&](std::string_view line, std::size_t) {
    out.emplace_back(line);
    return true;
  });
  return out;
}

std::optional<std::string> IniDocument::value(std::string_view section,
                                              std::string_view key) const {
  bool inSection = false;
  std::optional<std::string> found;
  forEachLine([&](std::string_view line, std::size_t) {
    if (const auto name = sectionName(line)) {
      inSection = equalsNoCase(*name, section);
      return true;
    }
    if (inSection) {
      if (const auto kv = keyLine(line); kv && equalsNoCase(kv->key, key)) {
        found = normalizeIniValue(kv->rawValue);
        return false;
      }
    }
    return true;
  });
  return found;
}

IniSection IniDocument::section(std::string_view name) const {
  IniSection out;
  bool inSection = false;
  forEachLine([&](std::string_view line, std::size_t) {
    if (const auto header = sectionName(line)) {
      inSection = equalsNoCase(*header, name);
      return true;
    }
    if (inSection) {
      if (const auto kv = keyLine(line)) {
        out.m_values.try_emplace(lowerCopy(kv->key), normalizeIniValue(kv->rawValue));
      }
    }
    return true;
  });
  return out;
}

std::optional<std::string> IniSection::value(std::string_view key) const {
  const auto it = m_values.find(lowerCopy(key));
  if (it == m_values.end()) {
    return std::nullopt;
  }
  return it->second;
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
  const IniEntry entry{std::string(key), std::string(value)};
  setAll(section, std::span<const IniEntry>(&entry, 1));
}

void IniDocument::setAll(std::string_view section, std::span<const IniEntry> entries) {
  // A UTF-16 file holds only text: names that are not UTF-8 cannot be written into it, and bytes
  // of a value that are not UTF-8 become U+FFFD here already, as the file will have them.
  const bool wide = m_encoding == TextEncoding::Utf16LE || m_encoding == TextEncoding::Utf16BE;
  const auto storable = [wide](std::string_view name) { return !wide || validUtf8(name) == name; };
  if (!isPlainName(section, true) || !storable(section)) {
    return;
  }
  // Where each key of the section stands (its first line, as offset and length), and where new
  // keys go: after the last non-blank line of the first block of the section.
  struct Span {
    std::size_t start;
    std::size_t length;
  };
  std::unordered_map<std::string, Span> where;
  where.reserve(entries.size() * 2 + 16);
  std::optional<std::size_t> insertAt;
  bool inSection = false;
  bool inFirstBlock = false;
  forEachLine([&](std::string_view line, std::size_t start) {
    const std::size_t next = start + line.size() + 1;
    if (const auto name = sectionName(line)) {
      inSection = equalsNoCase(*name, section);
      inFirstBlock = inSection && !insertAt;
      if (inFirstBlock) {
        insertAt = next;
      }
      return true;
    }
    if (!inSection) {
      return true;
    }
    if (inFirstBlock && !trim(line).empty()) {
      insertAt = next;
    }
    if (const auto kv = keyLine(line)) {
      where.try_emplace(lowerCopy(kv->key), Span{start, line.size()});
    }
    return true;
  });

  // The new text of each existing line that changes, and the new lines in order.
  std::unordered_map<std::size_t, std::string> replaced; // line start -> new line
  std::vector<std::string> appended;
  std::unordered_map<std::string, std::size_t> appendedAt; // lower-case key -> index
  for (const auto &[key, value] : entries) {
    if (!isPlainName(key, false) || !storable(key)) {
      continue;
    }
    std::string line = key + "=" + (wide ? validUtf8(lineValue(value)) : lineValue(value));
    const std::string lower = lowerCopy(key);
    if (const auto it = where.find(lower); it != where.end()) {
      replaced[it->second.start] = std::move(line);
    } else if (const auto at = appendedAt.find(lower); at != appendedAt.end()) {
      appended[at->second] = std::move(line);
    } else {
      appendedAt.emplace(lower, appended.size());
      appended.push_back(std::move(line));
    }
  }
  if (replaced.empty() && appended.empty()) {
    return;
  }
  std::string block;
  for (const std::string &line : appended) {
    block += line;
    block += '\n';
  }
  if (!insertAt) {
    std::string header(1, '[');
    header += section;
    header += "]\n";
    m_text += header;
    m_text += block;
    block.clear();
    insertAt = m_text.size();
  }

  // One pass over the text: changed lines replaced, the new lines inserted.
  std::string out;
  out.reserve(m_text.size() + block.size() + replaced.size() * 8);
  std::size_t pos = 0;
  forEachLine([&](std::string_view line, std::size_t start) {
    if (start == *insertAt) {
      out += block;
    }
    if (const auto it = replaced.find(start); it != replaced.end()) {
      out += it->second;
    } else {
      out.append(line);
    }
    out += '\n';
    pos = start + line.size() + 1;
    return true;
  });
  if (pos == *insertAt) {
    out += block;
  }
  m_text = std::move(out);
}

std::string IniDocument::serialize() const {
  const auto lineCount = static_cast<std::size_t>(std::count(m_text.begin(), m_text.end(), '\n'));
  std::string out;
  out.reserve(m_text.size() + lineCount + kByteOrderMark.size());
  if (m_encoding == TextEncoding::Utf8Bom) {
    out += kByteOrderMark;
  }
  forEachLine([&](std::string_view line, std::size_t) {
    out.append(line);
    out += "\r\n";
    return true;
  });
  if (m_encoding == TextEncoding::Utf16LE || m_encoding == TextEncoding::Utf16BE) {
    return encodeUtf16(out, m_encoding == TextEncoding::Utf16BE);
  }
  return out;
}

FileResult updateIniFile(const std::filesystem::path &path, std::string_view section,
                         std::span<const IniEntry> entries) {
  return updateFileSafely(
      path, LinkRule::WriteThrough, kIniMaxFileBytes,
      [&](const FileContent &old, std::string &error) -> std::string {
        if (old.status == FileContent::Status::Ok) {
          if (const auto problem = IniDocument::encodingProblem(old.bytes)) {
            error = pathText(path) + ": " + *problem + "; it is left as it is";
            return {};
          }
        }
        IniDocument doc =
            old.status == FileContent::Status::Ok ? IniDocument::parse(old.bytes) : IniDocument{};
        doc.setAll(section, entries);
        std::string text = doc.serialize();
        if (text.size() > kIniMaxFileBytes) {
          error = pathText(path) + ": the file would grow to " + std::to_string(text.size()) +
                  " bytes, more than the " + std::to_string(kIniMaxFileBytes) +
                  " bytes a settings or surface file may have; it is left as it is";
          return {};
        }
        return text;
      });
}

} // namespace polishsim
