// The one way the program reads and writes a file descriptor: interrupted calls are retried, a
// descriptor that whoever started the program left non-blocking is waited on (EAGAIN is not the
// end of anything), a short write is continued, and the end of input is told from an error.
// Waits use select(), which works on terminal devices everywhere; poll() does not on every system.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace nocturne::io {

inline constexpr int kForever = -1;

struct ReadResult {
  std::size_t bytes = 0;  // 0 with error 0: the end of input
  int error = 0;          // the errno of a failed read
  bool ended() const { return bytes == 0 && error == 0; }
};

// Reads up to size bytes, at least one unless the input has ended or failed.
ReadResult readSome(int fd, char* buffer, std::size_t size);

// Writes all of the bytes: 0, or the errno of the failure. waitMs bounds each wait for a
// descriptor that takes nothing (ETIMEDOUT when it runs out). Async-signal-safe, so that a
// signal handler can give the terminal back with it.
int writeAll(int fd, std::string_view bytes, int waitMs = kForever);

// Waits up to timeoutMs (kForever: no limit) until one of the descriptors is readable, or
// writable with forWriting, or has hung up. Returns a mask of the ready ones (bit i for the
// i-th), 0 when the time ran out, -1 on an error (errno says which). A signal that interrupts
// the wait does not end it early: its handler's event pipe, if in the set, wakes it anyway.
int waitReady(std::initializer_list<int> fds, int timeoutMs, bool forWriting = false);

// A pipe that a signal handler writes a byte to, so that a wait on its reading end wakes: both
// ends non-blocking and closed on exec. False when it cannot be made.
bool openWakePipe(int (&fds)[2]);
// Writes a byte to a wake pipe's writing end, errno as it was. Async-signal-safe.
void wake(int fd);
// Takes whatever a wake pipe's reading end holds, without waiting.
void drainWakePipe(int fd);

}  // namespace nocturne::io
