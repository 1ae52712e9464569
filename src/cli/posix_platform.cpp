/*
 * Carries out the platform calls on POSIX file descriptors, giving failures back as errno values
 * instead of exceptions. Reads and writes go mostly through the io helpers, whose results tell
 * bytes, end and error apart. The reply file is the one descriptor that outlives a call:
 * openReplyFile hands it out, appendToReplyFile and cutReplyFile use it, and closeReplyFile ends
 * it. The other functions close what they open before returning.
 */
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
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
  // A read may bring fewer than four bytes, so each one goes on from where the last stopped. With
  // no descriptor the loop is skipped, which leaves errno from open untouched.
  while (fd >= 0 && got < sizeof value) {
    const io::ReadResult read = io::readSome(fd, bytes + got, sizeof value - got);
    if (read.bytes == 0) break;
    got += read.bytes;
  }
  // Taken before close, which may change errno. A device that opened but gave too little is
  // reported as EIO.
  const int error = fd < 0 ? errno : EIO;
  if (fd >= 0) ::close(fd);
  return got < sizeof value ? error : 0;
}

int writeFile(const std::string& path, std::string_view bytes, WritePolicy policy) {
  return writeWholeFile(path, bytes, policy);
}

std::string absolutePath(const std::string& path) {
  if (path.starts_with('/')) return path;
  // With a null buffer getcwd allocates the text itself, at whatever length it needs, so it must
  // be freed here.
  char* folder = ::getcwd(nullptr, 0);
  if (folder == nullptr) return path;
  std::string absolute = folder;
  std::free(folder);
  // Only the root already ends in a slash; this gives "/a" there rather than "//a". Parts such as
  // ".." are joined as they stand, not resolved.
  if (!absolute.ends_with('/')) absolute += '/';
  return absolute + path;
}

int writeStandardOutput(std::string_view bytes) {
  return io::writeAll(STDOUT_FILENO, bytes);
}

int writeStandardError(std::string_view bytes) {
  return io::writeAll(STDERR_FILENO, bytes);
}

int readWholeFile(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  // Cleared only once the file is open, so a failed open leaves the caller's bytes as they were.
  bytes.clear();
  char buffer[65536];
  io::ReadResult read;
  while ((read = io::readSome(fd, buffer, sizeof buffer)).bytes > 0)
    bytes.append(buffer, read.bytes);
  ::close(fd);
  // The loop stops at the end and on a failure alike; this tells them apart. After a failure,
  // bytes holds what had been read until then.
  return read.error;
}

int checkFolderTakesFiles(const std::string& folder) {
  const std::string path = folder.empty() ? "." : folder;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return errno;
  if (!S_ISDIR(status.st_mode)) return ENOTDIR;
  // Making a file in a folder takes both the right to write to it and the right to search it.
  return ::access(path.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

int openReplyFile(const std::string& path, ReplyFile& file) {
  int fd;
  do {
    // The mode applies only when the file is made here; one that exists keeps its own, hence the
    // fchmod below.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  // The replies may say more of the player than of the character: an older file of the
  // user's own gets the owner-only mode too.
  struct stat status {};
  // Devices such as /dev/null and files of other users keep their mode.
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
    ::fchmod(fd, 0600);
  file = fd;
  return 0;
}

int appendToReplyFile(ReplyFile file, std::string_view bytes) {
  return io::writeAll(static_cast<int>(file), bytes);
}

int cutReplyFile(ReplyFile file, std::uint64_t size) {
  const int fd = static_cast<int>(file);
  struct stat status {};
  if (::fstat(fd, &status) != 0) return errno;
  // A pipe or a terminal cannot be cut, which counts as success.
  if (!S_ISREG(status.st_mode)) return 0;
  int result;
  do {
    result = ::ftruncate(fd, static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

void closeReplyFile(ReplyFile file) {
  ::close(static_cast<int>(file));
}

std::string keptRepliesPath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  std::string folder;
  // A relative setting is to be ignored, as the XDG rules say.
  if (state != nullptr && state[0] == '/') {
    folder = state;
  } else if (home != nullptr && home[0] == '/') {
    folder = std::string(home) + "/.local/state";
  } else {
    return {};
  }
  folder += "/nocturne";
  // Makes the folders from the top down, as mkdir makes one level at a time: for
  // /home/u/.local/state/nocturne first /home, then /home/u, and so on. EEXIST is the usual answer
  // for the upper ones.
  for (std::size_t slash = 1; slash != std::string::npos; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, folder.find('/', slash + 1));
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return {};
    if (part.size() == folder.size()) break;
  }
  return folder + "/last-replies.txt";
}

std::string paperConfiguration() {
  const char* named = std::getenv("PAPERCONF");
  // An empty PAPERCONF counts as not set.
  const int fd =
      ::open(named != nullptr && *named != '\0' ? named : "/etc/papersize", O_RDONLY | O_CLOEXEC);
  std::string text;
  if (fd < 0) return text;
  // A paper's name on a line, and comments: a few hundred bytes are plenty.
  char buffer[4096];
  // The limit keeps an endless file from filling the memory. A read error ends the loop like the
  // end of the file, and the text so far is returned.
  while (text.size() < 1 << 16) {
    const io::ReadResult read = io::readSome(fd, buffer, sizeof buffer);
    if (read.bytes == 0) break;
    text.append(buffer, read.bytes);
  }
  ::close(fd);
  return text;
}

namespace {

// Adds to bytes without clearing it, so a caller wanting only this input passes an empty string.
int readAll(int fd, std::string& bytes) {
  char buffer[1 << 16];
  while (true) {
    const io::ReadResult read = io::readSome(fd, buffer, sizeof buffer);
    if (read.error != 0) return read.error;
    if (read.ended()) return 0;
    bytes.append(buffer, read.bytes);
  }
}

}  // namespace

int readFile(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat status {};
  // Opening a folder for reading succeeds, so it has to be recognized here.
  int error = ::fstat(fd, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
  if (error == 0) error = readAll(fd, bytes);
  ::close(fd);
  return error;
}

int readStandardInput(std::string& bytes) {
  return readAll(STDIN_FILENO, bytes);
}

bool onTerminal() {
  // Either one redirected is enough to make this false.
  return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
}

}  // namespace nocturne::cli::platform
