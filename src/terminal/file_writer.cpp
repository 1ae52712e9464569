#include "terminal/file_writer.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "console/fd_io.h"
#include "terminal/end_signals.h"

namespace nocturne {
namespace {

// A folder is only named through its descriptor, never read.
#ifdef O_PATH
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
constexpr int kMaxLinks = 40;                // as the kernel follows them
constexpr std::size_t kTemporarySuffix = 7;  // ".XXXXXX"
constexpr std::string_view kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// --- Temporary files removed by a signal that ends the program --------------------------------

// What the handler reads: written with the end signals blocked, so it never sees half an entry.
struct PendingTemporary {
  volatile sig_atomic_t used = 0;
  int folder = -1;
  char name[NAME_MAX + 1]{};
};
PendingTemporary pending[4];
constexpr int kSignalSlots = 128;
struct sigaction before[kSignalSlots];

void removeTemporaries() {
  const int savedErrno = errno;
  for (PendingTemporary& p : pending)
    if (p.used) ::unlinkat(p.folder, p.name, 0);
  errno = savedErrno;
}

// Removes the temporary files, then does what was to be done before: the handler found (the
// terminal's, which gives it back and ends the program) or the default action.
void onEndSignal(int signal, siginfo_t* info, void* context) {
  removeTemporaries();
  const struct sigaction& earlier = before[signal];
  ::sigaction(signal, &earlier, nullptr);
  if ((earlier.sa_flags & SA_SIGINFO) != 0 && earlier.sa_sigaction != nullptr) {
    earlier.sa_sigaction(signal, info, context);
  } else if (earlier.sa_handler != SIG_DFL && earlier.sa_handler != SIG_IGN) {
    earlier.sa_handler(signal);
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

// The timers' signals are left to whoever set the timer (a profiler, a fuzzer's watchdog): their
// handlers return and the program goes on, so a handler in front of them must not end it.
bool timerSignal(int signal) {
  return signal == SIGALRM || signal == SIGVTALRM || signal == SIGPROF;
}

// The signals that end the program while a temporary file may be there.
template <typename F>
void forEachSignalToTidy(F f) {
  forEachEndSignal([&f](int signal, bool fault) {
    if (!timerSignal(signal)) f(signal, fault);
  });
}

sigset_t endSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  forEachSignalToTidy([&set](int signal, bool) { sigaddset(&set, signal); });
  return set;
}

bool ours(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) != 0 && action.sa_sigaction == onEndSignal;
}

// Put in front of the handlers found each time a temporary file is made: a handler set since
// the last one (the terminal's, a test's) is then called after it.
void installHandlers() {
  const sigset_t all = endSignalSet();
  forEachSignalToTidy([&all](int signal, bool fault) {
    if (signal >= kSignalSlots) return;
    struct sigaction found {};
    ::sigaction(signal, nullptr, &found);
    if (ours(found) || (found.sa_handler == SIG_IGN && !fault)) return;
    before[signal] = found;
    struct sigaction action {};
    action.sa_sigaction = onEndSignal;
    action.sa_flags = SA_SIGINFO;
    action.sa_mask = all;
    ::sigaction(signal, &action, nullptr);
  });
}

// The end signals wait while it lives: a temporary file and its entry come and go together.
class SignalsHeld {
 public:
  SignalsHeld() {
    const sigset_t all = endSignalSet();
    ::sigprocmask(SIG_BLOCK, &all, &previous_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

void remember(int folder, const std::string& name) {
  installHandlers();
  for (PendingTemporary& p : pending) {
    if (p.used) continue;
    p.folder = folder;
    std::memcpy(p.name, name.c_str(), name.size() + 1);
    p.used = 1;
    return;
  }
}

void forget(int folder, const std::string& name) {
  for (PendingTemporary& p : pending)
    if (p.used && p.folder == folder && name == p.name) p.used = 0;
}

// --- Names and modes ---------------------------------------------------------------------------

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Six letters as mkostemp draws them, from the system's random source (or, should it fail,
// the clock and the process).
std::string randomLetters() {
  unsigned char bytes[6];
  if (::getentropy(bytes, sizeof bytes) != 0) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    static unsigned counter = 0;
    unsigned long mixed = static_cast<unsigned long>(now.tv_nsec) ^
                          (static_cast<unsigned long>(::getpid()) << 20) ^ (++counter * 40503UL);
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(mixed >>= 5);
  }
  std::string letters;
  for (const unsigned char b : bytes) letters += kLetters[b % kLetters.size()];
  return letters;
}

int closeKeepingErrno(int fd) {
  const int error = errno;
  if (fd >= 0) ::close(fd);
  errno = error;
  return -1;
}

// Opened without blocking, so that a named pipe nobody reads fails at once (ENXIO) instead of
// waiting for ever; the writes that follow block as usual.
int openExisting(int folder, const std::string& name, int access) {
  int fd;
  do {
    fd = ::openat(folder, name.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int blocking(int fd) {
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) return closeKeepingErrno(fd);
  return fd;
}

// A link in a folder others may write to is followed only when it is the saver's own or the
// folder owner's: anyone else could have put it there to turn the save onto a file of the
// saver's (the rule the kernel keeps for links in sticky shared folders).
bool mayFollow(int folder, const struct stat& link) {
  struct stat place {};
  if (::fstat(folder, &place) != 0) return false;
  if ((place.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
  return link.st_uid == ::geteuid() || link.st_uid == place.st_uid;
}

// Into place without replacing anything: a name taken meanwhile is EEXIST.
int linkIntoPlace(int folder, const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
  // The browser's in-memory folders have no hard links, and no other process that could take
  // the name between the look and the rename.
  struct stat taken {};
  if (::fstatat(folder, to.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0 ? 0 : errno;
#endif
#ifdef RENAME_NOREPLACE
  if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // A file system without the flag (ENOTSUP is EOPNOTSUPP on Linux, where renameat2 is).
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
  if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return errno;
  ::unlinkat(folder, from.c_str(), 0);
  return 0;
}

}  // namespace

int FileWriter::open(const std::string& path, WritePolicy policy) {
  discard();
  policy_ = policy;
  const std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (path.empty()) return ENOENT;
  if (name.empty()) return EISDIR;
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  folder_ = ::openat(AT_FDCWD, folder.c_str(), kFolderFlags);
  if (folder_ < 0) return errno;

  struct stat status {};
  for (int attempt = 0;; ++attempt) {
    if (const int error = resolveLinks(name, policy, status); error != 0) {
      closeFolder();
      return error;
    }
    name_ = name;
    if (status.st_mode == 0) break;  // no file there yet
    if (S_ISDIR(status.st_mode)) {
      closeFolder();
      return EISDIR;
    }
    if (policy == WritePolicy::keepExisting) {
      closeFolder();
      return EEXIST;
    }
    const int fd = openExisting(folder_, name_, O_WRONLY);
    // A link put there since it was looked at: followed like the others.
    if (fd < 0 && errno == ELOOP && attempt < kMaxLinks) continue;
    if (fd < 0 || ::fstat(fd, &status) != 0) {
      const int error = errno;
      closeKeepingErrno(fd);
      closeFolder();
      return error;
    }
    if (!S_ISREG(status.st_mode)) {
      // A pipe or a device takes the bytes as they come.
      fd_ = blocking(fd);
      if (fd_ < 0) {
        const int error = errno;
        closeFolder();
        return error;
      }
      kind_ = Kind::direct;
      return 0;
    }
    // A file its owner has made read-only stays so, whoever saves.
    if ((status.st_mode & 0222) == 0) {
      ::close(fd);
      closeFolder();
      return EACCES;
    }
    existed_ = true;
    mode_ = status.st_mode & 01777;  // a sheet is no program: no set-id bits
    owner_ = status.st_uid;
    group_ = status.st_gid;
    const int error = createTemporary();
    if (error == 0) {
      ::close(fd);
      return 0;
    }
    // A writable file in a folder that takes no new files is written in place.
    if ((error == EACCES || error == EPERM) && openInPlace(fd)) return 0;
    ::close(fd);
    closeFolder();
    return error;
  }
  existed_ = false;
  mode_ = newFileMode();
  if (const int error = createTemporary(); error != 0) {
    closeFolder();
    return error;
  }
  return 0;
}

// Follows links at the name to the file they end at, moving the folder along: status is that
// file's, or all zero where there is no file (yet).
int FileWriter::resolveLinks(std::string& name, WritePolicy policy, struct stat& status) {
  for (int hops = 0;; ++hops) {
    status = {};
    if (::fstatat(folder_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      status = {};
      return errno == ENOENT ? 0 : errno;
    }
    if (!S_ISLNK(status.st_mode)) return 0;
    if (policy == WritePolicy::keepExisting) return EEXIST;
    if (hops == kMaxLinks) return ELOOP;
    if (!mayFollow(folder_, status)) return EACCES;
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(folder_, name.c_str(), target, sizeof target - 1);
    if (length < 0) return errno;
    const std::string link(target, static_cast<std::size_t>(length));
    const std::size_t slash = link.rfind('/');
    if (slash != std::string::npos) {
      const std::string folder = link.substr(0, slash + 1);
      const int next =
          ::openat(link.starts_with('/') ? AT_FDCWD : folder_, folder.c_str(), kFolderFlags);
      if (next < 0) return errno;
      ::close(folder_);
      folder_ = next;
    }
    name = slash == std::string::npos ? link : link.substr(slash + 1);
    if (name.empty()) return EISDIR;
  }
}

int FileWriter::createTemporary() {
  std::string base = name_;
  if (1 + base.size() + kTemporarySuffix > NAME_MAX) base.resize(NAME_MAX - 1 - kTemporarySuffix);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = "." + base + "." + randomLetters();
    const SignalsHeld held;
    int fd;
    do {
      fd = ::openat(folder_, temporary.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return errno;
    remember(folder_, temporary);
    fd_ = fd;
    temporary_ = std::move(temporary);
    kind_ = Kind::temporary;
    return 0;
  }
  return EEXIST;
}

// The old content is read first, to be put back should the new one fail; a file that cannot be
// read is not written.
bool FileWriter::openInPlace(int writable) {
  int fd = openExisting(folder_, name_, O_RDWR);
  struct stat a {
  }, b{};
  if (fd < 0 || ::fstat(fd, &a) != 0 || ::fstat(writable, &b) != 0 || a.st_ino != b.st_ino ||
      a.st_dev != b.st_dev || (fd = blocking(fd)) < 0) {
    closeKeepingErrno(fd);
    return false;
  }
  std::string content;
  char buffer[1 << 16];
  for (;;) {
    const io::ReadResult read = io::readSome(fd, buffer, sizeof buffer);
    if (read.error != 0 || (read.ended() && ::lseek(fd, 0, SEEK_SET) != 0)) {
      closeKeepingErrno(fd);
      return false;
    }
    if (read.ended()) break;
    content.append(buffer, read.bytes);
  }
  ::close(writable);
  oldContent_ = std::move(content);
  fd_ = fd;
  kind_ = Kind::inPlace;
  return true;
}

int FileWriter::write(std::string_view bytes) {
  if (fd_ < 0) return EBADF;
  return io::writeAll(fd_, bytes);
}

int FileWriter::commit() {
  if (fd_ < 0) return EBADF;
  int error = 0;
  switch (kind_) {
    case Kind::direct:
      if (::close(fd_) != 0) error = errno;
      fd_ = -1;
      break;
    case Kind::inPlace: {
      const off_t end = ::lseek(fd_, 0, SEEK_CUR);
      if (end < 0 || ::ftruncate(fd_, end) != 0 || ::fsync(fd_) != 0) {
        error = errno;
        break;
      }
      if (::close(fd_) != 0) error = errno;
      fd_ = -1;
      break;
    }
    case Kind::temporary: {
      // The old file's owner where that is allowed (root saving over another's file), then its
      // mode, which a change of owner may have cut; all on the descriptor that was written.
      if (existed_ && (owner_ != ::geteuid() || group_ != ::getegid())) {
        [[maybe_unused]] const int ignored = ::fchown(fd_, owner_, group_);
      }
      // On the disk before it replaces a file, so that a crash leaves the old or the new one:
      // one flush a save. A new file has nothing to lose and is not waited for.
      struct stat written {
      }, named{};
      if (::fchmod(fd_, mode_) != 0 || (existed_ && ::fsync(fd_) != 0) ||
          ::fstat(fd_, &written) != 0) {
        error = errno;
        break;
      }
      // The name must still be the file written: someone who may rename entries here could have
      // put another in its place.
      if (::fstatat(folder_, temporary_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
          named.st_ino != written.st_ino || named.st_dev != written.st_dev) {
        error = EBUSY;
        break;
      }
      {
        const SignalsHeld held;
        if (policy_ == WritePolicy::replace) {
          if (::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0) error = errno;
        } else {
          error = linkIntoPlace(folder_, temporary_, name_);
        }
        if (error == 0) forget(folder_, temporary_);
      }
      if (error != 0) break;
      temporary_.clear();
      if (::close(fd_) != 0) error = errno;
      fd_ = -1;
      break;
    }
  }
  discard();
  return error;
}

void FileWriter::discard() {
  if (fd_ >= 0) {
    switch (kind_) {
      case Kind::temporary: {
        const SignalsHeld held;
        ::unlinkat(folder_, temporary_.c_str(), 0);
        forget(folder_, temporary_);
        break;
      }
      case Kind::inPlace:
        // The old content back as it was, length and all.
        if (::lseek(fd_, 0, SEEK_SET) == 0 && io::writeAll(fd_, oldContent_) == 0) {
          [[maybe_unused]] const int ignored =
              ::ftruncate(fd_, static_cast<off_t>(oldContent_.size()));
        }
        break;
      case Kind::direct:
        break;
    }
    ::close(fd_);
    fd_ = -1;
  }
  temporary_.clear();
  oldContent_.clear();
  closeFolder();
}

void FileWriter::closeFolder() {
  if (folder_ >= 0) ::close(folder_);
  folder_ = -1;
}

int writeWholeFile(const std::string& path, std::string_view bytes, WritePolicy policy) {
  FileWriter file;
  if (const int error = file.open(path, policy); error != 0) return error;
  if (const int error = file.write(bytes); error != 0) return error;  // discarded as it goes
  return file.commit();
}

}  // namespace nocturne
