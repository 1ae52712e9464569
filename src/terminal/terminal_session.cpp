#include "terminal/terminal_session.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/fd_io.h"
#include "console/program_exit.h"
#include "terminal/end_signals.h"

namespace nocturne {
namespace {

// Everything the signal handlers touch, prepared before they can run. The exit bytes are kept
// twice: the program fills the copy not in use and then switches, so a handler never sees a
// half-written one.
struct Saved {
  termios original{};
  termios raw{};
  volatile sig_atomic_t rawActive = 0;  // the input terminal is in raw mode now
  volatile sig_atomic_t drawing = 0;
  int inputFd = -1;
  int outputFd = -1;
  char exitBytes[2][128]{};
  volatile sig_atomic_t exitLength[2]{};
  volatile sig_atomic_t exitCurrent = 0;
  int eventPipe[2] = {-1, -1};
  volatile sig_atomic_t resized = 1;  // the first draw checks the size
  volatile sig_atomic_t continued = 0;
  volatile sig_atomic_t givenBack = 0;  // a stop gave the terminal back: its modes are undone
  volatile sig_atomic_t restored = 0;
};
Saved saved;

// The exit bytes start with CAN, which cancels an escape sequence that a signal cut off in the
// middle of a write; outside a sequence the terminal ignores it.
void setExitBytes(std::string_view bytes) {
  const int next = 1 - saved.exitCurrent;
  char* out = saved.exitBytes[next];
  out[0] = '\x18';
  const std::size_t n = std::min(bytes.size(), sizeof saved.exitBytes[0] - 1);
  std::memcpy(out + 1, bytes.data(), n);
  saved.exitLength[next] = static_cast<sig_atomic_t>(n + 1);
  saved.exitCurrent = next;
}

// How long the exit bytes may wait for a terminal that takes nothing (its output stopped, its
// reader gone) before the way out goes on without them.
constexpr int kExitWriteWaitMs = 250;

// How often a program in the background asks whether it is in the foreground again.
constexpr long kForegroundCheckMs = 100;

// How often a wait for a resize asks whether the terminal is still there.
constexpr int kHangUpCheckMs = 500;

// The terminal on fd is not another process group's: in the background (stopped by Ctrl+Z and
// then killed, or sent on with bg) it is the shell's, whose settings are not ours to change,
// and touching it would only stop this process by SIGTTOU. Not a terminal, or hung up: ours.
bool inForeground(int fd) {
  const pid_t group = ::tcgetpgrp(fd);
  return group == -1 || group == ::getpgrp();
}

// Async-signal-safe: tcgetpgrp, tcsetattr, fcntl, write and select only, on the data above. The
// write does not block, so that a terminal that reads nothing cannot hold up the way out.
void giveBack() {
  const int savedErrno = errno;
  if (saved.rawActive && inForeground(saved.inputFd))
    ::tcsetattr(saved.inputFd, TCSANOW, &saved.original);
  if (saved.drawing && inForeground(saved.outputFd)) {
    const int fd = saved.outputFd;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const int current = saved.exitCurrent;
    io::writeAll(fd,
                 std::string_view(saved.exitBytes[current],
                                  static_cast<std::size_t>(saved.exitLength[current])),
                 kExitWriteWaitMs);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags);  // the descriptor is shared with the shell
  }
  errno = savedErrno;
}

void setHandler(int signal, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

// Dies by the signal, with its default action, once the signal is let through.
void dieBy(int signal) {
  setHandler(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // a signal whose default is not to end the process
}

void notify() {
  io::wake(saved.eventPipe[1]);
}

void onEndSignal(int signal) {
  if (!saved.restored) giveBack();
  dieBy(signal);
}

void onStop(int) {
  if (!saved.restored) giveBack();
  saved.givenBack = 1;
  const int savedErrno = errno;
  setHandler(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);  // stopped here until SIGCONT
  setHandler(SIGTSTP, onStop);
  // In a process group that no shell controls the kernel drops the stop and the program goes
  // on without a SIGCONT: either way, raw mode and the screen come back now.
  saved.continued = 1;
  notify();
  errno = savedErrno;
}

void onContinue(int) {
  saved.continued = 1;
  notify();
}

void onResize(int) {
  saved.resized = 1;
  notify();
}

// Both descriptors are the one terminal device.
bool sameTerminal(int a, int b) {
  struct stat sa {
  }, sb{};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_rdev == sb.st_rdev;
}

}  // namespace

bool waitForForeground(int fd) {
  const auto inBackground = [fd] {
    const pid_t group = ::tcgetpgrp(fd);
    return group > 0 && group != ::getpgrp();
  };
  if (!inBackground()) return false;
  while (inBackground()) {
    timespec pause{0, kForegroundCheckMs * 1000000L};
    ::nanosleep(&pause, nullptr);
  }
  return true;
}

bool TerminalSession::waitForForeground() {
  if (!nocturne::waitForForeground(inputFd_)) return false;
  saved.continued = 1;
  saved.givenBack = 1;
  notify();
  return true;
}

TerminalSession::TerminalSession(int inputFd, bool rawInput, int outputFd, bool drawing)
    : inputFd_(inputFd), raw_(rawInput), outputFd_(outputFd), drawing_(drawing) {
  saved.inputFd = inputFd;
  saved.outputFd = outputFd;
  io::openWakePipe(saved.eventPipe);
  if (raw_ && ::tcgetattr(inputFd, &saved.original) != 0) raw_ = false;
  if (raw_) {
    termios& raw = saved.raw;
    raw = saved.original;
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    // A line feed only moves down: the display sends its own carriage returns, and the tty
    // adding one to each would cost a byte a line. Only when the display draws on this very
    // terminal: with the screen piped elsewhere (`nocturne | tee run.log`) the terminal's
    // output is another program's, which relies on the carriage returns.
    if (drawing_ && sameTerminal(inputFd, outputFd)) raw.c_oflag &= ~ONLCR;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
  }
  if (drawing_) {
    setExitBytes("\x1B[0m\x1B[?25h");
    saved.drawing = 1;
  }
  std::signal(SIGPIPE, SIG_IGN);
  // Every signal that ends the process gives the terminal back first. While one of them does,
  // the others wait: the exit bytes go out once.
  sigset_t endSignals;
  sigemptyset(&endSignals);
  forEachEndSignal([&endSignals](int signal, bool) { sigaddset(&endSignals, signal); });
  forEachEndSignal([&endSignals](int signal, bool fault) {
    struct sigaction before {};
    ::sigaction(signal, nullptr, &before);
    if (before.sa_handler == SIG_IGN && !fault) return;
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    action.sa_mask = endSignals;
    ::sigaction(signal, &action, nullptr);
  });
  // A stop ignored from the start (a shell without job control) stays ignored, Ctrl+Z included.
  struct sigaction stop {};
  ::sigaction(SIGTSTP, nullptr, &stop);
  stoppable_ = stop.sa_handler != SIG_IGN;
  if (stoppable_) setHandler(SIGTSTP, onStop);
  // Reads and writes elsewhere go on across these; the key reader's wait wakes on the pipe.
  setHandler(SIGCONT, onContinue, SA_RESTART);
  setHandler(SIGWINCH, onResize, SA_RESTART);
  if (raw_) {
    saved.rawActive = 1;
    ::tcsetattr(inputFd, TCSADRAIN, &saved.raw);
  }
}

void TerminalSession::attach(TerminalDisplay& display) {
  display_ = &display;
  setExitBytes(display.exitSequence());
  display.onExitSequence([](std::string_view bytes) { setExitBytes(bytes); });
  // A flag the handlers set says whether there is anything to handle: a present (one per key)
  // costs no system call for it.
  display.onBeforePresent([this] {
    if ((saved.continued || saved.resized) && handleEvents()) display_->repaint();
  });
}

void TerminalSession::restore() {
  if (restored_) return;
  restored_ = true;
  if (saved.rawActive) ::tcsetattr(inputFd_, TCSADRAIN, &saved.original);
  saved.rawActive = 0;
  giveBack();
  saved.drawing = 0;
  saved.restored = 1;
}

void TerminalSession::suspend() {
  // The same way as a stop from outside: the handler gives the terminal back and stops; the
  // resume is an event like any other.
  if (stoppable_) ::raise(SIGTSTP);
}

int TerminalSession::eventFd() const {
  return saved.eventPipe[0];
}

bool TerminalSession::windowTooSmall(int& columns, int& rows) const {
  winsize size{};
  if (::ioctl(outputFd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return false;  // a terminal that does not tell its size is taken to be large enough
  }
  columns = size.ws_col;
  rows = size.ws_row;
  // Row 25 is never printed on: 24 rows show everything.
  return size.ws_col < kColumns || size.ws_row < kTextRows;
}

// Waits for a resize or a resume. Keys typed meanwhile answer nothing and are thrown away, but
// Ctrl+C ends the program as the break key does. A terminal that hangs up meanwhile may tell
// the wait nothing, so it is asked now and then whether it is still there.
void TerminalSession::waitForEvent() {
  const bool keys = raw_ && !restored_;
  for (;;) {
    const int ready = keys ? io::waitReady({saved.eventPipe[0], inputFd_}, kHangUpCheckMs)
                           : io::waitReady({saved.eventPipe[0]}, kHangUpCheckMs);
    if (ready < 0) throw ProgramExit{1};
    if (ready & 2) {
      char buffer[256];
      const io::ReadResult read = io::readSome(inputFd_, buffer, sizeof buffer);
      if (read.bytes == 0 && read.error == EIO && waitForForeground()) continue;
      if (read.bytes == 0) throw ProgramExit{1};  // the terminal has gone
      // No byte of any key's sequence, in any character set, is 0x03.
      if (std::memchr(buffer, 0x03, read.bytes)) {
        if (display_) display_->stopDrawing();
        throw ProgramExit{0};
      }
    }
    if (ready & 1) return;
    if (ready != 0) continue;
    termios settings{};
    if (::tcgetattr(outputFd_, &settings) != 0 && errno != EINTR) throw ProgramExit{1};
  }
}

// The pipe is emptied before the flags are read: a signal in between leaves a byte and its
// flag, which the next call takes, so the pipe is never left readable with nothing to do.
static void drainEvents() {
  io::drainWakePipe(saved.eventPipe[0]);
}

bool TerminalSession::handleEvents() {
  drainEvents();
  if (!saved.continued && !saved.resized) return false;
  for (;;) {
    saved.resized = 0;
    if (saved.continued) {
      saved.continued = 0;
      if (raw_ && !restored_) ::tcsetattr(inputFd_, TCSADRAIN, &saved.raw);
    }
    if (saved.givenBack) {
      saved.givenBack = 0;
      if (display_) display_->reenter();
    }
    int columns = 0, rows = 0;
    if (!drawing_ || !display_ || !windowTooSmall(columns, rows)) return true;
    display_->showSmallWindowNotice(columns, rows);
    do {
      waitForEvent();
      drainEvents();
    } while (!saved.continued && !saved.resized);
  }
}

}  // namespace nocturne
