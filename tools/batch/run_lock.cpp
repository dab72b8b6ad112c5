// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/batch/run_lock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "common/safe_write.h"

namespace polishsim::batch {
namespace {

std::string readDescription(int fd) {
  std::string text;
  char buffer[1024];
  ssize_t n = 0;
  off_t at = 0;
  while ((n = ::pread(fd, buffer, sizeof buffer, at)) > 0 && text.size() < 4096) {
    text.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  return text;
}

// The holder writes its description just after it takes the lock: a run refused in between
// waits a moment for it (a whole line) before it names the holder.
std::string readHolder(int fd) {
  std::string text = readDescription(fd);
  for (int wait = 0; wait < 100 && (text.empty() || text.back() != '\n'); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    text = readDescription(fd);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    text.pop_back();
  }
  return text.empty() ? std::string("a run that has not yet said what it is") : text;
}

} // namespace

RunLock::~RunLock() {
  if (m_fd >= 0) {
    // Removed while still held: a run that opens the name meanwhile finds the lock it gets
    // belongs to a removed file and tries again.
    ::unlink(m_file.c_str());
    ::close(m_fd);
  }
}

std::string RunLock::take(const std::filesystem::path &folder, std::string_view run) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (std::error_code isDir; !std::filesystem::is_directory(folder, isDir)) {
    return "cannot create the output folder " + pathText(folder) + ": " +
           (ec ? ec : std::make_error_code(std::errc::not_a_directory)).message();
  }
  const std::filesystem::path file = folder / kRunLockName;
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int fd =
        ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
      return pathText(file) + ": cannot lock the output folder: " + std::strerror(errno);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      if (err == EWOULDBLOCK) {
        const std::string holder = readHolder(fd);
        ::close(fd);
        return "the output folder " + pathText(folder) + " is in use by another run (" + holder +
               "); its files are left as they are";
      }
      ::close(fd);
      if (err == ENOLCK || err == EINVAL || err == ENOTSUP) {
        return {}; // a file system without locks: runs are not kept apart there
      }
      return pathText(file) + ": cannot lock the output folder: " + std::strerror(err);
    }
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) != 0 || ::lstat(file.c_str(), &named) != 0 ||
        held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
      ::close(fd); // the file was removed by the run before: take the new one
      continue;
    }
    std::string text(run);
    text += '\n';
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) < 0) {
      // The lock holds without its description; the refusal of another run says so.
    }
    m_fd = fd;
    m_file = file;
    return {};
  }
  return pathText(file) + ": cannot lock the output folder: it is removed and made again";
}

std::string describeRun(int argc, const char *const argv[]) {
  char started[64] = "";
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  if (::gmtime_r(&now, &utc) != nullptr) {
    std::strftime(started, sizeof started, "%Y-%m-%d %H:%M:%S UTC", &utc);
  }
  std::string text = "process " + std::to_string(::getpid()) + ", started " + started + ":";
  for (int k = 0; k < argc; ++k) {
    text += ' ';
    for (const char *c = argv[k]; *c != '\0'; ++c) {
      text += (*c == '\n' || *c == '\r') ? ' ' : *c;
    }
  }
  return text;
}

} // namespace polishsim::batch
