// The descriptor helpers on Windows, over the C runtime's descriptors. The Windows edition reads
// and writes its standard handles directly; these serve code that is handed a descriptor.
// Descriptors here cannot be waited on, so waitReady reports ENOSYS.
#include <io.h>

#include <algorithm>
#include <cerrno>

#include "console/fd_io.h"

namespace nocturne::io {

ReadResult readSome(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const int got =
        ::_read(fd, buffer, static_cast<unsigned>(std::min<std::size_t>(size, 1 << 20)));
    if (got >= 0) return {static_cast<std::size_t>(got), 0};
    if (errno != EINTR) return {0, errno};
  }
}

int writeAll(int fd, std::string_view bytes, int /*waitMs*/) {
  while (!bytes.empty()) {
    const int written = ::_write(
        fd, bytes.data(), static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1 << 20)));
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int waitReady(std::initializer_list<int> /*fds*/, int /*timeoutMs*/, bool /*forWriting*/) {
  errno = ENOSYS;
  return -1;
}

// No signal handler wakes a wait here.
bool openWakePipe(int (&/*fds*/)[2]) {
  errno = ENOSYS;
  return false;
}

void wake(int /*fd*/) {}

void drainWakePipe(int /*fd*/) {}

}  // namespace nocturne::io
