#include "terminal/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "console/fd_io.h"
#include "terminal/desktop_folder.h"

namespace nocturne {
namespace {

// Opened without blocking, so that a named pipe nobody reads fails at once (ENXIO) instead of
// waiting for ever; the writes that follow block as usual.
int openWithoutWaiting(const std::string& path, int flags, mode_t mode = 0666) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC | O_NONBLOCK, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

SheetFileSystem::Opened opened(int fd) {
  return fd < 0 ? SheetFileSystem::Opened{-1, errno} : SheetFileSystem::Opened{fd, 0};
}

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The folder part of a path, with its slash ("" for a bare name).
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A file beside the target, created exclusively and for the owner only until the commit:
// ".<name>.<six hex digits>", the name shortened where the whole would be too long.
int createTemporary(const std::string& target, std::string& temporary) {
  const std::string folder = folderOf(target);
  std::string name = target.substr(folder.size());
  constexpr std::size_t kSuffix = 8;  // ".xxxxxx"
  if (name.size() + 1 + kSuffix > NAME_MAX) name.resize(NAME_MAX - 1 - kSuffix);
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    unsigned long mixed = (static_cast<unsigned long>(now.tv_nsec) * 2654435761U) ^
                          (static_cast<unsigned long>(::getpid()) << 8) ^ (++counter * 40503U);
    // The hex digits by hand: printf's machinery would be paged in for them alone.
    char suffix[7] = {'.'};
    for (int i = 6; i > 0; --i, mixed >>= 4) suffix[i] = "0123456789abcdef"[mixed & 0xF];
    temporary = folder;
    temporary += '.';
    temporary += name;
    temporary.append(suffix, sizeof suffix);
    const int fd = openWithoutWaiting(temporary, O_CREAT | O_EXCL, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    // Writable by the owner whatever the umask, so that the second phase can open it again.
    if (fd >= 0 && ::fchmod(fd, 0600) != 0) {
      const int error = errno;
      ::close(fd);
      ::unlink(temporary.c_str());
      errno = error;
      return -1;
    }
    return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

PosixFileSystem::~PosixFileSystem() {
  for (const auto& [path, replacement] : replacing_) ::unlink(replacement.temporary.c_str());
}

SheetFileSystem::Opened PosixFileSystem::openForWriting(const std::string& path) {
  discard(path);
  Replacement r{};
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    // A pipe or a device takes the bytes as they come.
    if (!S_ISREG(st.st_mode)) return opened(openWithoutWaiting(path, O_CREAT | O_TRUNC));
    // Only a file that may be written is replaced, with the same refusal as writing it would
    // meet (a read-only file, a program running, a read-only file system).
    const int check = openWithoutWaiting(path, 0);
    if (check < 0) return {-1, errno};
    ::close(check);
    r.existed = true, r.mode = st.st_mode & 07777, r.owner = st.st_uid, r.group = st.st_gid;
    r.target = path;
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      char* resolved = ::realpath(path.c_str(), nullptr);
      if (resolved == nullptr) return {-1, errno};
      r.target = resolved;
      std::free(resolved);
    }
  } else {
    struct stat link {};
    // A path that cannot be reached gets today's error from the open itself; so does a link
    // to a file not there yet, which the open creates.
    if (errno != ENOENT || ::lstat(path.c_str(), &link) == 0)
      return opened(openWithoutWaiting(path, O_CREAT | O_TRUNC));
    r.existed = false, r.mode = newFileMode(), r.target = path;
  }
  const int fd = createTemporary(r.target, r.temporary);
  if (fd < 0) {
    // A writable file in a folder that takes no new files is written in place, as before.
    if (r.existed && (errno == EACCES || errno == EPERM))
      return opened(openWithoutWaiting(path, O_TRUNC));
    return {-1, errno};
  }
  replacing_[path] = r;
  temporaryHandles_.insert(fd);
  return {fd, 0};
}

SheetFileSystem::Opened PosixFileSystem::openForAppending(const std::string& path) {
  const auto it = replacing_.find(path);
  if (it == replacing_.end()) return opened(openWithoutWaiting(path, O_CREAT | O_APPEND));
  // The temporary file only: should it have gone meanwhile, the save fails.
  const int fd = openWithoutWaiting(it->second.temporary, O_APPEND);
  if (fd < 0) return {-1, errno};
  temporaryHandles_.insert(fd);
  return {fd, 0};
}

int PosixFileSystem::write(Handle handle, std::string_view bytes) {
  return io::writeAll(handle, bytes);
}

int PosixFileSystem::close(Handle handle) {
  int error = 0;
  if (temporaryHandles_.erase(handle) > 0 && ::fsync(handle) != 0) error = errno;
  // Never retried: the descriptor is released even when close reports a failure.
  if (::close(handle) != 0 && error == 0) error = errno;
  return error;
}

int PosixFileSystem::commit(const std::string& path) {
  const auto it = replacing_.find(path);
  if (it == replacing_.end()) return 0;
  const Replacement& r = it->second;
  // The old file's owner where that is allowed (root saving over another's file); then its mode.
  if (r.existed && (r.owner != ::geteuid() || r.group != ::getegid())) {
    [[maybe_unused]] const int ignored = ::chown(r.temporary.c_str(), r.owner, r.group);
  }
  int error = 0;
  if (::chmod(r.temporary.c_str(), r.mode) != 0 ||
      ::rename(r.temporary.c_str(), r.target.c_str()) != 0)
    error = errno;
  if (error != 0) {
    discard(path);
    return error;
  }
  replacing_.erase(it);
  return 0;
}

void PosixFileSystem::discard(const std::string& path) {
  const auto it = replacing_.find(path);
  if (it == replacing_.end()) return;
  ::unlink(it->second.temporary.c_str());
  replacing_.erase(it);
}

std::string PosixFileSystem::defaultFolder() {
  return desktopFolder();
}

}  // namespace nocturne
