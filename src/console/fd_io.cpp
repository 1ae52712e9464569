/*
 * Wraps the blocking calls on file descriptors so that callers see progress, the end of input or a
 * real error, but not an interruption. Reading and writing try the call first and wait only when
 * the descriptor reports that it would block. The wake pipe lets a signal handler end such a wait,
 * provided its reading end is among the descriptors waited on.
 */
#include "console/fd_io.h"

#include <fcntl.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace nocturne::io {
namespace {

// The monotonic clock keeps a timeout right when the system time is changed.
long long nowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

int waitReady(std::initializer_list<int> fds, int timeoutMs, bool forWriting) {
  // Fixed once, so that a wait restarted after a signal gets only the time that is left.
  const long long deadline = timeoutMs < 0 ? 0 : nowMs() + timeoutMs;
  for (;;) {
    // Built anew on each pass, because select overwrites the set.
    fd_set set;
    FD_ZERO(&set);
    int highest = -1;
    for (int fd : fds) {
      if (fd < 0) continue;
      // FD_SET on such a descriptor would write outside the set.
      if (fd >= FD_SETSIZE) {
        errno = EINVAL;
        return -1;
      }
      FD_SET(fd, &set);
      if (fd > highest) highest = fd;
    }
    timeval left{};
    if (timeoutMs >= 0) {
      const long long ms = deadline - nowMs();
      left.tv_sec = ms > 0 ? static_cast<time_t>(ms / 1000) : 0;
      // The microseconds hold only the part below a second: 1500 ms is 1 s and 500000 us.
      left.tv_usec = ms > 0 ? static_cast<suseconds_t>(ms % 1000 * 1000) : 0;
    }
    const int ready =
        ::select(highest + 1, forWriting ? nullptr : &set, forWriting ? &set : nullptr, nullptr,
                 timeoutMs < 0 ? nullptr : &left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return ready;
    int mask = 0, i = 0;
    for (int fd : fds) {
      if (fd >= 0 && FD_ISSET(fd, &set)) mask |= 1 << i;
      // Skipped descriptors still use up their bit: for {-1, 5} with 5 ready the mask is 2.
      ++i;
    }
    return mask;
  }
}

ReadResult readSome(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0) return {static_cast<std::size_t>(got), 0};
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return {0, errno};
    if (waitReady({fd}, kForever) < 0) return {0, errno};
  }
}

int writeAll(int fd, std::string_view bytes, int waitMs) {
  // Restored at the end, since a signal handler must not change the errno of the code it
  // interrupted.
  const int savedErrno = errno;
  int error = 0;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written == 0) {
      error = EIO;  // no progress and no cause: do not spin
      break;
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      const int ready = waitReady({fd}, waitMs, true);
      if (ready > 0) continue;
      error = ready == 0 ? ETIMEDOUT : errno;
      break;
    } else {
      error = errno;
      break;
    }
  }
  errno = savedErrno;
  return error;
}

bool openWakePipe(int (&fds)[2]) {
  if (::pipe(fds) != 0) return false;
  for (int fd : fds) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  return true;
}

void wake(int fd) {
  const int savedErrno = errno;
  const char byte = 0;
  // A full pipe refuses the byte, which does no harm: the bytes already in it wake the reader.
  [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
  errno = savedErrno;
}

void drainWakePipe(int fd) {
  char bytes[64];
  // Ends once the pipe is empty because its reading end is non-blocking; on a blocking one this
  // would hang.
  while (::read(fd, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace nocturne::io
