// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/safe_write.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <new>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace polishsim {
namespace {

namespace fs = std::filesystem;

// How long a write waits for other copies' writes into the same folder to finish. One write
// holds the lock for milliseconds, but a copy that saves in a loop on a loaded machine can win
// the lock again and again while this one polls, so the wait is generous.
constexpr auto kLockWait = std::chrono::seconds(20);
// Temporary files: this prefix and six random characters, whatever the target's name (so a
// target name of the longest legal length still has a temporary name).
constexpr std::string_view kTempPrefix = ".polishsim-";
constexpr std::size_t kTempRandom = 6;

std::string systemReason(int err) { return std::strerror(err); }

std::string describe(const fs::path &path, std::string_view what, int err) {
  std::string text = pathText(path);
  text += ": ";
  text += what;
  if (err != 0) {
    text += ": ";
    text += systemReason(err);
  }
  return text;
}

std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) {
    return "is a folder, not a file";
  }
  if (S_ISFIFO(mode)) {
    return "is a named pipe, not a file";
  }
  if (S_ISSOCK(mode)) {
    return "is a socket, not a file";
  }
  if (S_ISCHR(mode) || S_ISBLK(mode)) {
    return "is a device, not a file";
  }
  return "is not a regular file";
}

// An exclusive lock on a folder, held by this object. The kernel drops it when the process ends,
// so a crash never leaves it held, and no lock file is left in the folder.
class FolderLock {
public:
  explicit FolderLock(const fs::path &folder) {
    m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
      m_error = describe(folder, "cannot open the folder", errno);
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
        // A file system without locks: the rename still keeps the file whole.
        return;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        m_error = pathText(folder) + ": another copy of the program keeps the folder locked";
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

// Temporary files are only made under the lock, so one found while holding the lock is the
// remainder of a write that was killed.
// Earlier versions named the temporary file after its target: "." + name + ".tmp." and six
// characters; those of the target are cleared too.
void removeStaleTemps(const fs::path &folder, const fs::path &target) {
  std::string legacy(1, '.');
  legacy += target.filename().string();
  legacy += ".tmp.";
  // POSIX rather than the library's folder iterator: its non-throwing form ends the program when
  // it cannot allocate, and this runs in every write.
  DIR *dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    return;
  }
  const int dirFd = ::dirfd(dir);
  while (const dirent *entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    const bool ours =
        name.size() == kTempPrefix.size() + kTempRandom && name.starts_with(kTempPrefix);
    const bool earlier = name.size() == legacy.size() + kTempRandom && name.starts_with(legacy);
    if (ours || earlier) {
      ::unlinkat(dirFd, entry->d_name, 0);
    }
  }
  ::closedir(dir);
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

// The permissions a new file gets: read and write for all, less the process's umask (read
// without changing it, so other threads are not disturbed).
mode_t newFileMode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("Umask:")) {
      const unsigned long mask = std::strtoul(line.c_str() + 6, nullptr, 8);
      return static_cast<mode_t>(0666 & ~mask);
    }
  }
  return 0644;
}

// Where a write really goes, and the permissions the new file gets.
struct Destination {
  fs::path file;
  mode_t mode = 0644;
  std::string error;
};

bool writableByUs(const fs::path &file, const struct stat &st) {
  // No write permission at all counts for everyone, the administrator included.
  if ((st.st_mode & 0222) == 0) {
    return false;
  }
  return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
}

Destination resolve(const fs::path &target, LinkRule links) {
  Destination d;
  d.file = target;
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) {
      d.mode = newFileMode();
    } else {
      d.error = describe(target, "cannot be looked at", errno);
    }
    return d;
  }
  if (S_ISLNK(st.st_mode)) {
    if (links == LinkRule::Replace) {
      d.mode = newFileMode();
      return d;
    }
    const uid_t self = ::geteuid();
    char *real = ::realpath(target.c_str(), nullptr);
    if (real == nullptr) {
      d.error = describe(target, "is a symbolic link that leads nowhere", errno);
      return d;
    }
    d.file = real;
    std::free(real);
    struct stat to {};
    if (::stat(d.file.c_str(), &to) != 0) {
      d.error = describe(target, "is a symbolic link that leads nowhere", errno);
      return d;
    }
    if (!S_ISREG(to.st_mode)) {
      d.error = describe(target, "is a symbolic link to something that " + kindOf(to.st_mode), 0);
      return d;
    }
    if (st.st_uid != self || to.st_uid != self) {
      d.error = describe(target,
                         "is a symbolic link to a file of another user (" + pathText(d.file) +
                             "); it is left as it is",
                         0);
      return d;
    }
    st = to;
  } else if (!S_ISREG(st.st_mode)) {
    d.error = describe(target, kindOf(st.st_mode), 0);
    return d;
  }
  if (!writableByUs(d.file, st)) {
    d.error = describe(d.file, "the file is read-only; it is left as it is", 0);
    return d;
  }
  d.mode = st.st_mode & 07777;
  return d;
}

// One write: the destination resolved, the folder locked, the temporary file made and filled by
// fill(fd, temporary), flushed and renamed over the destination.
// With keep set the written file stays open, its descriptor in *keep, for appending.
FileResult
commitWrite(const fs::path &target, LinkRule links,
            const std::function<std::string(const Destination &, int, const fs::path &)> &fill,
            int *keep = nullptr) {
  const Destination dest = resolve(target, links);
  if (!dest.error.empty()) {
    return {dest.error};
  }
  const fs::path folder = dest.file.has_parent_path() ? dest.file.parent_path() : fs::path(".");
  const FolderLock lock(folder);
  if (!lock.error().empty()) {
    return {lock.error()};
  }
  if (lock.locked()) {
    removeStaleTemps(folder, dest.file);
  }
  std::string temp = (folder / (std::string(kTempPrefix) + "XXXXXX")).string();
  // mkstemp creates the file exclusively: a link planted at the temporary name is never followed.
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    return {describe(folder, "cannot create a temporary file", errno)};
  }
  const fs::path tempPath = temp;
  const auto abandon = [&](std::string reason) {
    ::close(fd);
    ::unlink(tempPath.c_str());
    return FileResult{std::move(reason)};
  };
  std::string error = fill(dest, fd, tempPath);
  if (!error.empty()) {
    return abandon(std::move(error));
  }
  // What was filled by name must still be the file made above.
  struct stat made {};
  struct stat named {};
  if (::fstat(fd, &made) != 0 || ::lstat(tempPath.c_str(), &named) != 0 ||
      made.st_ino != named.st_ino || made.st_dev != named.st_dev) {
    return abandon(describe(tempPath, "the temporary file was replaced while it was written", 0));
  }
  if (::fchmod(fd, dest.mode) != 0) {
    return abandon(describe(tempPath, "cannot set permissions", errno));
  }
  if (::fsync(fd) != 0) {
    return abandon(describe(tempPath, "cannot write", errno));
  }
  if (keep == nullptr && ::close(fd) != 0) {
    const int err = errno;
    ::unlink(tempPath.c_str());
    return {describe(tempPath, "cannot write", err)};
  }
  if (::rename(tempPath.c_str(), dest.file.c_str()) != 0) {
    const int err = errno;
    if (keep != nullptr) {
      ::close(fd);
    }
    ::unlink(tempPath.c_str());
    return {describe(dest.file, "cannot be replaced", err)};
  }
  if (keep != nullptr) {
    *keep = fd;
  }
  if (lock.fd() >= 0) {
    ::fsync(lock.fd());
  }
  return {};
}

std::string fillBytes(int fd, const fs::path &temp, std::string_view bytes) {
  if (!writeAll(fd, bytes)) {
    return describe(temp, "cannot write", errno);
  }
  return {};
}

} // namespace

AppendFile::~AppendFile() {
  if (m_fd >= 0) {
    ::close(m_fd);
  }
}

AppendFile::AppendFile(AppendFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_size(other.m_size), m_path(std::move(other.m_path)) {}

AppendFile &AppendFile::operator=(AppendFile &&other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) {
      ::close(m_fd);
    }
    m_fd = std::exchange(other.m_fd, -1);
    m_size = other.m_size;
    m_path = std::move(other.m_path);
  }
  return *this;
}

FileResult AppendFile::create(const fs::path &target, std::string_view first) {
  *this = AppendFile();
  int fd = -1;
  FileResult made = commitWrite(
      target, LinkRule::Replace,
      [first](const Destination &, int out, const fs::path &temp) {
        return fillBytes(out, temp, first);
      },
      &fd);
  if (made.ok()) {
    m_fd = fd;
    m_size = first.size();
    m_path = target;
  }
  return made;
}

FileResult AppendFile::append(std::string_view bytes) {
  if (m_fd < 0) {
    return {describe(m_path, "cannot write: the file is not open", 0)};
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(m_size + done));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      const int err = n < 0 ? errno : ENOSPC;
      // Whole records only: the part that went in is taken out again.
      if (::ftruncate(m_fd, static_cast<off_t>(m_size)) != 0) {
        return {describe(m_path, "cannot write, and a part of a line stays at its end", err)};
      }
      return {describe(m_path, "cannot write", err)};
    }
    done += static_cast<std::size_t>(n);
  }
  m_size += bytes.size();
  return {};
}

FileResult AppendFile::finish() {
  if (m_fd < 0) {
    return {};
  }
  const int fd = std::exchange(m_fd, -1);
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    return {describe(m_path, "cannot write", err)};
  }
  if (::close(fd) != 0) {
    return {describe(m_path, "cannot write", errno)};
  }
  return {};
}

std::string pathText(const fs::path &path) {
  const std::u8string u8 = path.u8string();
  return {u8.begin(), u8.end()};
}

FileResult writeFileSafely(const fs::path &target, std::string_view bytes, LinkRule links) {
  return commitWrite(target, links, [bytes](const Destination &, int fd, const fs::path &temp) {
    return fillBytes(fd, temp, bytes);
  });
}

FileResult writeFileSafelyVia(const fs::path &target, LinkRule links,
                              const std::function<std::string(const fs::path &)> &write) {
  return commitWrite(target, links, [&write](const Destination &, int, const fs::path &temp) {
    return write(temp);
  });
}

FileResult updateFileSafely(
    const fs::path &target, LinkRule links, std::size_t maxBytes,
    const std::function<std::string(const FileContent &old, std::string &error)> &change) {
  return commitWrite(target, links,
                     [&](const Destination &dest, int fd, const fs::path &temp) -> std::string {
                       const FileContent old = readFileBounded(dest.file, maxBytes);
                       if (old.status == FileContent::Status::Failed) {
                         return old.error;
                       }
                       std::string error;
                       const std::string bytes = change(old, error);
                       if (!error.empty()) {
                         return error;
                       }
                       return fillBytes(fd, temp, bytes);
                     });
}

FileContent readFileBounded(const fs::path &path, std::size_t maxBytes) {
  FileContent out;
  // Without O_NONBLOCK opening a named pipe would wait for a writer for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) {
      return out;
    }
    out.status = FileContent::Status::Failed;
    out.error = describe(path, "cannot be read", errno);
    return out;
  }
  const auto failed = [&](std::string error) {
    ::close(fd);
    out.status = FileContent::Status::Failed;
    out.bytes.clear();
    out.error = std::move(error);
    return out;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    return failed(describe(path, "cannot be read", errno));
  }
  if (!S_ISREG(st.st_mode)) {
    return failed(describe(path, kindOf(st.st_mode), 0));
  }
  const std::string tooLarge = "the file is too large (" + std::to_string(st.st_size) +
                               " bytes; at most " + std::to_string(maxBytes) + " are read)";
  if (static_cast<std::size_t>(st.st_size) > maxBytes) {
    return failed(describe(path, tooLarge, 0));
  }
  try {
    out.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        continue;
      }
      if (n < 0) {
        return failed(describe(path, "cannot be read", errno));
      }
      if (n == 0) {
        break;
      }
      if (out.bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
        return failed(describe(path, "the file is too large (it grew while it was read)", 0));
      }
      out.bytes.append(buffer, static_cast<std::size_t>(n));
    }
  } catch (const std::bad_alloc &) {
    return failed(describe(path, "cannot be read", ENOMEM));
  }
  // A file cut short while it was read (another program truncating it, a failing network file)
  // would otherwise pass for a shorter whole file.
  if (out.bytes.size() < static_cast<std::size_t>(st.st_size)) {
    return failed(describe(path, "cannot be read: the file became shorter while it was read", 0));
  }
  ::close(fd);
  out.status = FileContent::Status::Ok;
  return out;
}

} // namespace polishsim
