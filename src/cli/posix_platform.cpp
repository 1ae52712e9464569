#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cli/platform.h"
#include "console/fd_io.h"

namespace nocturne::cli::platform {

// getentropy, which is getrandom on Linux; on a kernel older than getrandom, /dev/urandom.
int systemRandom(std::uint32_t& value) {
  if (::getentropy(&value, sizeof value) == 0) return 0;
  auto* bytes = reinterpret_cast<char*>(&value);
  std::size_t got = 0;
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  while (fd >= 0 && got < sizeof value) {
    const io::ReadResult read = io::readSome(fd, bytes + got, sizeof value - got);
    if (read.bytes == 0) break;
    got += read.bytes;
  }
  const int error = fd < 0 ? errno : EIO;
  if (fd >= 0) ::close(fd);
  return got < sizeof value ? error : 0;
}

int writeFile(const std::string& path, std::string_view bytes, bool replace) {
  std::string written = replace ? path + ".XXXXXX" : path;
  const int fd = replace ? ::mkstemp(written.data())
                         : ::open(written.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  if (replace) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  int error = io::writeAll(fd, bytes);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && replace && ::rename(written.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(written.c_str());
  return error;
}

int writeStandardOutput(std::string_view bytes) {
  return io::writeAll(STDOUT_FILENO, bytes);
}

int writeStandardError(std::string_view bytes) {
  return io::writeAll(STDERR_FILENO, bytes);
}

}  // namespace nocturne::cli::platform
