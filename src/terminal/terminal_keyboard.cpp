/*
 * Turns the terminal's bytes into keys: readKey loops between the decoder and one wait on both the
 * terminal and the session's event pipe until a key comes out. The decoder is asked first, so keys
 * that arrived in one read are handed out over several calls. Position reports found in the same
 * bytes go to the callback.
 */
#include "terminal/terminal_keyboard.h"

#include <termios.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "console/fd_io.h"

namespace nocturne {

TerminalKeyboard::TerminalKeyboard(int fd, TerminalSession& session, std::function<void()> redraw,
                                   CharacterSet set)
    : fd_(fd),
      session_(session),
      redraw_(std::move(redraw)),
      decoder_(std::move(set), escapeWaitFrom(std::getenv("ESCDELAY"))) {}

Key TerminalKeyboard::readKey() {
  for (;;) {
    if (auto key = decoder_.take()) {
      if (key->code != KeyCode::suspend) return *key;
      session_.suspend();
      continue;
    }
    if (ended_) {
      decoder_.timeout();  // a sequence cut off by the end still counts as one key
      if (auto key = decoder_.take()) return *key;
      return {KeyCode::endOfInput};
    }
    const int wait = decoder_.pending() ? static_cast<int>(decoder_.wait().count()) : io::kForever;
    aboutToWait();
    const int ready = io::waitReady({fd_, session_.eventFd()}, wait);
    if (ready < 0) {
      ended_ = true;
      continue;
    }
    if (ready == 0) {
      decoder_.timeout();
      continue;
    }
    if (ready & 2) {
      if (session_.handleEvents() && redraw_) redraw_();
    }
    if (ready & 1) {
      char buffer[256];
      // A read from the background fails with EIO; waitForForeground then sits that out and wakes
      // the event pipe, so the next round sets raw mode again and redraws.
      const io::ReadResult got = io::readSome(fd_, buffer, sizeof buffer);
      if (got.bytes > 0) {
        decoder_.feed(std::string_view(buffer, got.bytes));
        while (const auto p = decoder_.takePosition())
          if (report_) report_(p->row, p->column);
      } else if (!(got.error == EIO && session_.waitForForeground())) {
        ended_ = true;  // end of file, EIO after a hang-up
      }
    }
  }
}

void TerminalKeyboard::pauseAndDiscardTypeahead() {
  const auto until = std::chrono::steady_clock::now() + kTypeaheadPause;
  for (auto now = std::chrono::steady_clock::now(); now < until;
       now = std::chrono::steady_clock::now()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
    // The cast cuts 0.4 ms to 0, a wait that would return at once and spin; the extra one makes it
    // 1 ms.
    if (io::waitReady({session_.eventFd()}, static_cast<int>(left.count()) + 1) > 0 &&
        session_.handleEvents() && redraw_) {
      redraw_();
    }
  }
  ::tcflush(fd_, TCIFLUSH);
  // Typeahead already read is in the decoder, out of tcflush's reach.
  decoder_.reset();
}

}  // namespace nocturne
