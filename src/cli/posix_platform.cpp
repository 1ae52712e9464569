#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "cli/platform.h"
#include "console/fd_io.h"
#include "terminal/file_writer.h"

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

int writeFile(const std::string& path, std::string_view bytes, WritePolicy policy) {
  return writeWholeFile(path, bytes, policy);
}

std::string absolutePath(const std::string& path) {
  if (path.starts_with('/')) return path;
  char* folder = ::getcwd(nullptr, 0);
  if (folder == nullptr) return path;
  std::string absolute = folder;
  std::free(folder);
  if (!absolute.ends_with('/')) absolute += '/';
  return absolute + path;
}

int writeStandardOutput(std::string_view bytes) {
  return io::writeAll(STDOUT_FILENO, bytes);
}

int writeStandardError(std::string_view bytes) {
  return io::writeAll(STDERR_FILENO, bytes);
}

std::string paperConfiguration() {
  const char* named = std::getenv("PAPERCONF");
  const int fd =
      ::open(named != nullptr && *named != '\0' ? named : "/etc/papersize", O_RDONLY | O_CLOEXEC);
  std::string text;
  if (fd < 0) return text;
  // A paper's name on a line, and comments: a few hundred bytes are plenty.
  char buffer[4096];
  while (text.size() < 1 << 16) {
    const io::ReadResult read = io::readSome(fd, buffer, sizeof buffer);
    if (read.bytes == 0) break;
    text.append(buffer, read.bytes);
  }
  ::close(fd);
  return text;
}

}  // namespace nocturne::cli::platform
