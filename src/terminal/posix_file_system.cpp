#include "terminal/posix_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "console/fd_io.h"
#include "terminal/desktop_folder.h"

namespace nocturne {
namespace {

// Opened without blocking, so that a named pipe nobody reads fails at once (ENXIO) instead of
// waiting for ever; the writes that follow block as usual.
SheetFileSystem::Opened openWith(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {-1, errno};
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
    const int error = errno;
    ::close(fd);
    return {-1, error};
  }
  return {fd, 0};
}

}  // namespace

SheetFileSystem::Opened PosixFileSystem::openForWriting(const std::string& path) {
  return openWith(path, O_TRUNC);
}

SheetFileSystem::Opened PosixFileSystem::openForAppending(const std::string& path) {
  return openWith(path, O_APPEND);
}

int PosixFileSystem::write(Handle handle, std::string_view bytes) {
  return io::writeAll(handle, bytes);
}

int PosixFileSystem::close(Handle handle) {
  // Never retried: the descriptor is released even when close reports a failure.
  return ::close(handle) == 0 ? 0 : errno;
}

std::string PosixFileSystem::defaultFolder() {
  return desktopFolder();
}

}  // namespace nocturne
