/*
 * Implements the POSIX file operations of a save and the wording of their failures. Both ways of
 * opening go through openWith and differ only in the flag they add. Each operation hands back an
 * errno value, 0 for success, which fileErrorMessage turns into the text for the user.
 */
#include "sheet/sheet_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "console/fd_io.h"

namespace nocturne {
namespace {

struct ErrorMessage {
  int error;
  std::string_view message;
};

constexpr std::string_view kOtherError = "Device I/O error";

// The array's size is deduced, so entries can depend on which errno constants the platform
// defines. An errno that is not listed gets kOtherError.
constexpr std::array kErrorMessages = {
    ErrorMessage{ENOENT, "Path not found"},
    ErrorMessage{ENOTDIR, "Path not found"},
    ErrorMessage{EACCES, "Path/File access error"},
    ErrorMessage{EISDIR, "Path/File access error"},
    ErrorMessage{EPERM, "Path/File access error"},
    ErrorMessage{EROFS, "Permission denied"},
    ErrorMessage{ETXTBSY, "Permission denied"},
    ErrorMessage{EBUSY, "Permission denied"},
    ErrorMessage{EMFILE, "Too many files"},
    ErrorMessage{ENFILE, "Too many files"},
    ErrorMessage{EMLINK, "Too many files"},
    ErrorMessage{ENAMETOOLONG, "Bad file name"},
    ErrorMessage{EINVAL, "Bad file name"},
    ErrorMessage{EILSEQ, "Bad file name"},
    ErrorMessage{ENOSPC, "Disk full"},
#ifdef EDQUOT
    ErrorMessage{EDQUOT, "Disk full"},
#endif
#ifdef ENOMEDIUM
    ErrorMessage{ENOMEDIUM, "Disk not ready"},
#endif
#ifdef EMEDIUMTYPE
    ErrorMessage{EMEDIUMTYPE, "Disk-media error"},
#endif
    ErrorMessage{ENXIO, "Device unavailable"},
    ErrorMessage{ENODEV, "Device unavailable"},
};

// Opened without blocking, so that a named pipe nobody reads fails at once (ENXIO) instead of
// waiting for ever; the writes that follow block as usual.
SheetFileSystem::Opened openWith(const std::string& path, int flags) {
  int fd;
  do {
    // A signal can interrupt the open, so EINTR means trying again; any other error is final.
    fd = ::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {-1, errno};
  // Only O_NONBLOCK is cleared from the flags read back, which leaves O_APPEND in force.
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
    // Saved first, because close may overwrite errno.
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
  // openWith adds O_CREAT, so a file that has gone since the first phase is created again, empty.
  return openWith(path, O_APPEND);
}

int PosixFileSystem::write(Handle handle, std::string_view bytes) {
  return io::writeAll(handle, bytes);
}

int PosixFileSystem::close(Handle handle) {
  // Never retried: the descriptor is released even when close reports a failure.
  return ::close(handle) == 0 ? 0 : errno;
}

std::string_view fileErrorMessage(int error) {
  for (const ErrorMessage& entry : kErrorMessages)
    if (entry.error == error) return entry.message;
  return kOtherError;
}

}  // namespace nocturne
