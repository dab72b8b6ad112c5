// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/ini_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace polishsim {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Files larger than this are not taken for settings or surface files.
constexpr std::size_t kMaxFileBytes = std::size_t{64} * 1024 * 1024;
// How long a save waits for another copy's save to finish.
constexpr auto kLockWait = std::chrono::seconds(5);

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

enum class ReadStatus { Ok, Missing, Failed };

ReadStatus readBytes(const std::filesystem::path &path, std::string &bytes, std::string *error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      return ReadStatus::Missing;
    }
    if (error != nullptr) {
      *error = path.string() + ": " + std::strerror(errno);
    }
    return ReadStatus::Failed;
  }
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > kMaxFileBytes) {
      if (error != nullptr) {
        *error = path.string() + ": " + (n < 0 ? std::strerror(errno) : "file too large");
      }
      ::close(fd);
      return ReadStatus::Failed;
    }
    if (n == 0) {
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ReadStatus::Ok;
}

std::string describe(const std::string &what, const std::filesystem::path &path) {
  return path.string() + ": " + what + ": " + std::strerror(errno);
}

// An exclusive lock on the folder of a file, held by this object. The kernel drops it when the
// process ends, so a crash never leaves it held, and no lock file is left in the folder.
class FolderLock {
public:
  explicit FolderLock(const std::filesystem::path &folder) {
    m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
      m_error = describe("cannot open the folder", folder);
      return;
    }
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    for (;;) {
      if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        m_locked = true;
        return;
      }
      if (errno == EINTR) {
        continue;
      }
      if (errno != EWOULDBLOCK) {
        // A file system without locks: the rename below still keeps the file whole.
        return;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        m_error = folder.string() + ": another copy of the program keeps the folder locked";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  FolderLock(const FolderLock &) = delete;
  FolderLock &operator=(const FolderLock &) = delete;
  ~FolderLock() {
    if (m_fd >= 0) {
      if (m_locked) {
        ::flock(m_fd, LOCK_UN);
      }
      ::close(m_fd);
    }
  }

  int fd() const { return m_fd; }
  bool locked() const { return m_locked; }
  const std::string &error() const { return m_error; }

private:
  int m_fd = -1;
  bool m_locked = false;
  std::string m_error;
};

std::string tempPrefix(const std::filesystem::path &path) {
  std::string prefix(1, '.');
  prefix += path.filename().string();
  prefix += ".tmp.";
  return prefix;
}

// Temporary files are only made under the lock, so one found while holding the lock is the
// remainder of a save that was killed.
void removeStaleTemps(const std::filesystem::path &folder, const std::string &prefix) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) {
    return;
  }
  for (const auto &entry : it) {
    const std::string name = entry.path().filename().string();
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
      std::filesystem::remove(entry.path(), ec);
    }
  }
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool fail(std::string *error, std::string text) {
  if (error != nullptr) {
    *error = std::move(text);
  }
  return false;
}

} // namespace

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
  if (bytes.starts_with(kByteOrderMark)) {
    doc.m_byteOrderMark = true;
    bytes.remove_prefix(kByteOrderMark.size());
  }
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      doc.m_lines.emplace_back(bytes.substr(start, i - start));
      ++i;
      if (c == '\r' && i < bytes.size() && bytes[i] == '\n') {
        ++i;
      }
      start = i;
    } else {
      ++i;
    }
  }
  if (start < bytes.size()) {
    doc.m_lines.emplace_back(bytes.substr(start));
  }
  return doc;
}

IniDocument IniDocument::read(const std::filesystem::path &path) {
  std::string bytes;
  if (readBytes(path, bytes, nullptr) != ReadStatus::Ok) {
    return {};
  }
  return parse(bytes);
}

std::optional<std::string> IniDocument::value(std::string_view section,
                                              std::string_view key) const {
  bool inSection = false;
  for (const std::string &line : m_lines) {
    if (const auto name = sectionName(line)) {
      inSection = equalsNoCase(*name, section);
      continue;
    }
    if (!inSection) {
      continue;
    }
    if (const auto kv = keyLine(line); kv && equalsNoCase(kv->key, key)) {
      return normalizeIniValue(kv->rawValue);
    }
  }
  return std::nullopt;
}

IniSection IniDocument::section(std::string_view name) const {
  IniSection out;
  bool inSection = false;
  for (const std::string &line : m_lines) {
    if (const auto header = sectionName(line)) {
      inSection = equalsNoCase(*header, name);
      continue;
    }
    if (inSection) {
      if (const auto kv = keyLine(line)) {
        out.m_values.try_emplace(lowerCopy(kv->key), normalizeIniValue(kv->rawValue));
      }
    }
  }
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
  if (!isPlainName(section, true)) {
    return;
  }
  // Where each key of the section stands (its first line), and where new keys go: after the
  // last non-blank line of the first block of the section.
  std::unordered_map<std::string, std::size_t> where;
  where.reserve(entries.size() * 2 + 16);
  std::optional<std::size_t> insertAt;
  bool inSection = false;
  bool inFirstBlock = false;
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    const std::string &line = m_lines[i];
    if (const auto name = sectionName(line)) {
      inSection = equalsNoCase(*name, section);
      inFirstBlock = inSection && !insertAt;
      if (inFirstBlock) {
        insertAt = i + 1;
      }
      continue;
    }
    if (!inSection) {
      continue;
    }
    if (inFirstBlock && !trim(line).empty()) {
      insertAt = i + 1;
    }
    if (const auto kv = keyLine(line)) {
      where.try_emplace(lowerCopy(kv->key), i);
    }
  }

  std::vector<std::string> appended;
  const std::size_t existing = m_lines.size();
  for (const auto &[key, value] : entries) {
    if (!isPlainName(key, false)) {
      continue;
    }
    std::string line = key + "=" + lineValue(value);
    const auto [it, inserted] = where.try_emplace(lowerCopy(key), existing + appended.size());
    if (inserted) {
      appended.push_back(std::move(line));
    } else if (it->second < existing) {
      m_lines[it->second] = std::move(line);
    } else {
      appended[it->second - existing] = std::move(line);
    }
  }
  if (appended.empty()) {
    return;
  }
  if (!insertAt) {
    std::string header(1, '[');
    header += section;
    header += ']';
    m_lines.push_back(std::move(header));
    insertAt = m_lines.size();
  }
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(*insertAt),
                 std::make_move_iterator(appended.begin()),
                 std::make_move_iterator(appended.end()));
}

std::string IniDocument::serialize() const {
  std::size_t size = m_byteOrderMark ? kByteOrderMark.size() : 0;
  for (const std::string &line : m_lines) {
    size += line.size() + 2;
  }
  std::string out;
  out.reserve(size);
  if (m_byteOrderMark) {
    out += kByteOrderMark;
  }
  for (const std::string &line : m_lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

bool updateIniFile(const std::filesystem::path &path, std::string_view section,
                   std::span<const IniEntry> entries, std::string *error) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  FolderLock lock(folder);
  if (!lock.error().empty()) {
    return fail(error, lock.error());
  }
  const std::string prefix = tempPrefix(path);
  if (lock.locked()) {
    removeStaleTemps(folder, prefix);
  }

  std::string bytes;
  std::string readError;
  const ReadStatus status = readBytes(path, bytes, &readError);
  if (status == ReadStatus::Failed) {
    return fail(error, readError);
  }
  IniDocument doc = status == ReadStatus::Ok ? IniDocument::parse(bytes) : IniDocument{};
  doc.setAll(section, entries);
  const std::string text = doc.serialize();

  // Keep the permissions of the file being replaced.
  mode_t mode = 0644;
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  }

  std::string temp = (folder / (prefix + "XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    return fail(error, describe("cannot create a temporary file", folder));
  }
  const auto abandon = [&](const std::string &what) {
    std::string reason = describe(what, temp);
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(error, std::move(reason));
  };
  if (!writeAll(fd, text)) {
    return abandon("cannot write");
  }
  if (::fchmod(fd, mode) != 0) {
    return abandon("cannot set permissions");
  }
  if (::fsync(fd) != 0) {
    return abandon("cannot write");
  }
  if (::close(fd) != 0) {
    std::string reason = describe("cannot write", temp);
    ::unlink(temp.c_str());
    return fail(error, std::move(reason));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    std::string reason = describe("cannot replace", path);
    ::unlink(temp.c_str());
    return fail(error, std::move(reason));
  }
  if (lock.fd() >= 0) {
    ::fsync(lock.fd());
  }
  return true;
}

} // namespace polishsim
