#include "terminal/line_keyboard.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "console/fd_io.h"
#include "terminal/terminal_session.h"

namespace nocturne {
namespace {

// What the SIGINT handler touches: a flag, and a pipe that wakes the wait for a line.
volatile std::sig_atomic_t interrupted = 0;
int interruptPipe[2] = {-1, -1};
bool catching = false;  // the handler is in place (not touched by it)

void onInterrupt(int) {
  interrupted = 1;
  io::wake(interruptPipe[1]);
}

// Empties the pipe before the flag is read: a signal in between leaves its byte and its flag
// for the next call.
bool takeInterrupt() {
  io::drainWakePipe(interruptPipe[0]);
  const bool was = interrupted != 0;
  interrupted = 0;
  return was;
}

// Reads as fileReader does, but while the handler is in place a SIGINT ends the wait with the
// break.
StreamKeyboard::Reader breakable(int fd) {
  return [fd, read = fileReader(fd)](char* buffer, std::size_t size) -> std::ptrdiff_t {
    for (;;) {
      while (catching) {
        if (takeInterrupt()) return StreamKeyboard::kBreak;
        const int ready = io::waitReady({fd, interruptPipe[0]}, io::kForever);
        if (ready < 0) return -errno;
        if (ready & 1) break;
      }
      const std::ptrdiff_t got = read(buffer, size);
      if (got == -EIO && waitForForeground(fd)) continue;  // continued in the background
      return got;
    }
  };
}

// The lines as the stream keyboard reads them, in UTF-8.
StreamKeyboard::Reader inUtf8(StreamKeyboard::Reader reader, CharacterSet set) {
  struct Held {
    std::string typed;  // a character cut off by the end of a read
    std::string utf8;   // converted, not yet handed on
  };
  auto held = std::make_shared<Held>();
  return [reader = std::move(reader), set = std::move(set), held](
             char* buffer, std::size_t size) -> std::ptrdiff_t {
    while (held->utf8.empty()) {
      char chunk[256];
      const std::ptrdiff_t n = reader(chunk, sizeof chunk);
      if (n <= 0) return n;
      held->typed.append(chunk, static_cast<std::size_t>(n));
      held->utf8 += set.toUtf8(held->typed);
    }
    const std::size_t count = std::min(size, held->utf8.size());
    std::memcpy(buffer, held->utf8.data(), count);
    held->utf8.erase(0, count);
    return static_cast<std::ptrdiff_t>(count);
  };
}

// The SIGINT handler, unless SIGINT is ignored or its pipe cannot be made; true when set.
bool catchInterrupt(struct sigaction& before) {
  if (::sigaction(SIGINT, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) return false;
  if (interruptPipe[0] < 0 && !io::openWakePipe(interruptPipe)) return false;
  interrupted = 0;
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  action.sa_flags = SA_RESTART;  // other calls go on; the wait for a line wakes on the pipe
  sigemptyset(&action.sa_mask);
  return ::sigaction(SIGINT, &action, nullptr) == 0;
}

}  // namespace

LineKeyboard::LineKeyboard(int fd, const CharacterSet& set)
    : StreamKeyboard(set.isUtf8() ? breakable(fd) : inUtf8(breakable(fd), set)), fd_(fd) {
  catching = catchInterrupt(before_);
}

LineKeyboard::~LineKeyboard() {
  if (!catching) return;
  ::sigaction(SIGINT, &before_, nullptr);
  catching = false;
}

Key LineKeyboard::readKey() {
  if (readLine()) return Key{KeyCode::enter};
  return Key{breakPressed() ? KeyCode::breakKey : KeyCode::endOfInput};
}

void LineKeyboard::pauseAndDiscardTypeahead() {
  std::this_thread::sleep_for(kTypeaheadPause);
  ::tcflush(fd_, TCIFLUSH);
  if (catching) takeInterrupt();
}

}  // namespace nocturne
