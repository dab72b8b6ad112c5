// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// Reading and writing whole files safely. Every file the program writes goes through
// writeFileSafely (or one of its two variants): under an exclusive lock on the folder a unique,
// short-named temporary file is made beside the target, filled, flushed to the disk and renamed
// over the target. A failure at any step leaves the old file as it was and reports the step and
// the system's reason; several writers of one file each leave a complete version.
namespace polishsim {

// The outcome of a write or a read: empty when it went through, otherwise what failed, naming
// the file and the cause (the system's reason where there is one).
struct FileResult {
  std::string error;
  bool ok() const noexcept { return error.empty(); }
};

// What is done with a symbolic link found where the file is to be written.
enum class LinkRule {
  // The link itself is replaced by the new file; whatever it points to is never touched. For
  // result files: a link planted in an output folder cannot redirect the write.
  Replace,
  // A link of the user's own to a regular file of the user's own is written through: its target
  // is replaced safely in the target's folder and the link stays. A link to anything else is
  // refused. For the user's own documents (settings, surface files) kept elsewhere.
  WriteThrough,
};

// Writes the bytes as the whole new content of target. A read-only target, a folder or another
// file that is not a regular file at target is refused.
FileResult writeFileSafely(const std::filesystem::path &target, std::string_view bytes,
                           LinkRule links = LinkRule::Replace);

// For libraries that write a path themselves: write(temporary) fills the temporary file (its
// name is unique and in the target's folder; it exists, empty, when write is called) and returns
// an empty text or why it failed; the file is then flushed and renamed as above.
FileResult
writeFileSafelyVia(const std::filesystem::path &target, LinkRule links,
                   const std::function<std::string(const std::filesystem::path &)> &write);

// A result file that grows by whole records while a long run goes on (one line per finished
// row): made like writeFileSafely with its first bytes (a link at its name is replaced, never
// followed), then kept open; each append adds its bytes at the end or, when they do not all go
// in (a full disk, a file-size limit), cuts the file back to what it held before and reports
// why. The bytes written are the bytes of the file: nothing is written twice.
class AppendFile {
public:
  AppendFile() = default;
  AppendFile(const AppendFile &) = delete;
  AppendFile &operator=(const AppendFile &) = delete;
  AppendFile(AppendFile &&other) noexcept;
  AppendFile &operator=(AppendFile &&other) noexcept;
  ~AppendFile();

  FileResult create(const std::filesystem::path &target, std::string_view first);
  FileResult append(std::string_view bytes);
  // Flushes the file to the disk and closes it.
  FileResult finish();
  std::size_t size() const { return m_size; }

private:
  int m_fd = -1;
  std::size_t m_size = 0;
  std::filesystem::path m_path;
};

// What a bounded read found.
struct FileContent {
  enum class Status { Ok, Missing, Failed };
  Status status = Status::Missing;
  std::string bytes;
  // Why the file could not be read (status Failed): the file and the cause.
  std::string error;
};

// Reads a whole regular file of at most maxBytes bytes. A folder, a named pipe or a device, a
// larger file and a file the user may not read are refused with the cause; reading never blocks
// on a pipe.
FileContent readFileBounded(const std::filesystem::path &path, std::size_t maxBytes);

// A read-modify-write under the folder lock: change receives what readFileBounded gives for the
// file (so changes another copy made meanwhile are kept) and returns the new content or fills
// error; the new content is written as by writeFileSafely.
FileResult updateFileSafely(
    const std::filesystem::path &target, LinkRule links, std::size_t maxBytes,
    const std::function<std::string(const FileContent &old, std::string &error)> &change);

// The text of a path for messages, as UTF-8.
std::string pathText(const std::filesystem::path &path);

} // namespace polishsim
