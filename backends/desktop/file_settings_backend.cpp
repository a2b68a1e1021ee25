// Atomic replacement of the settings file.
#include "backends/desktop/file_settings_backend.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zk::native {

namespace {
// Loads a document from one file and saves it so that a reader finds either the old content or the
// new, not a mixture. Save writes and syncs a temporary file, then renames it over the real one;
// failures come back as text built from errno. KeepAside renames the current file to a free
// numbered name.
std::string Errno() { return std::strerror(errno); }

// A write may take fewer bytes than asked: of 10000, a first call taking 4096 leaves 5904 for the
// next.
bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

// path_ is built from dir_, not from the moved-from parameter, so dir_ must stay declared before
// path_.
FileSettingsBackend::FileSettingsBackend(std::string dir, const std::string& fileName)
    : dir_(std::move(dir)), path_(dir_ + "/" + fileName) {}

std::optional<std::string> FileSettingsBackend::Load(std::string& error) {
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // No error text is set here, which tells a missing file from an unreadable one.
    if (errno == ENOENT) return std::nullopt;  // first run
    error = path_ + ": " + Errno();
    return std::nullopt;
  }
  std::string out;
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = path_ + ": " + Errno();
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

bool FileSettingsBackend::Save(const std::string& document, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  const std::string tmp = path_ + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = tmp + ": " + Errno();
    return false;
  }
  if (!WriteAll(fd, document) || ::fsync(fd) != 0) {
    // The text is built before close and unlink, which may change errno.
    error = tmp + ": " + Errno();
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  ::close(fd);
  if (::rename(tmp.c_str(), path_.c_str()) != 0) {
    error = path_ + ": " + Errno();
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself must reach the disk, or a crash could bring back the old file.
  int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

std::string FileSettingsBackend::KeepAside() {
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = path_ + ".damaged-" + std::to_string(n);
    struct stat st;
    if (::stat(aside.c_str(), &st) == 0) continue;  // never overwrite an earlier one
    if (::rename(path_.c_str(), aside.c_str()) == 0) return aside;
    // A failed rename gives an empty path instead of trying the next number.
    return {};
  }
  return {};
}

}  // namespace zk::native
