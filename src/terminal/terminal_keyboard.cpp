#include "terminal/terminal_keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace nocturne {
namespace {

// Before "Hit any key to return to system", so that a key meant for the last question does
// not end the program unseen.
constexpr std::chrono::milliseconds kTypeaheadPause{400};

}  // namespace

Key TerminalKeyboard::readKey() {
  for (;;) {
    if (auto key = decoder_.take()) return *key;
    if (ended_) {
      decoder_.timeout();  // a sequence cut off by the end still counts as one key
      if (auto key = decoder_.take()) return *key;
      return {KeyCode::endOfInput};
    }
    const int wait = decoder_.pending() ? static_cast<int>(decoder_.wait().count()) : -1;
    pollfd fds[2] = {{fd_, POLLIN, 0}, {session_.eventFd(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, wait);
    if (ready < 0) {
      if (errno != EINTR && errno != EAGAIN) ended_ = true;
      continue;
    }
    if (ready == 0) {
      decoder_.timeout();
      continue;
    }
    if (fds[1].revents & POLLIN) {
      if (session_.handleEvents() && redraw_) redraw_();
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
      char buffer[256];
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        ended_ = true;  // end of file, EIO after a hang-up
      }
    }
  }
}

void TerminalKeyboard::pauseAndDiscardTypeahead() {
  const auto until = std::chrono::steady_clock::now() + kTypeaheadPause;
  for (auto now = std::chrono::steady_clock::now(); now < until;
       now = std::chrono::steady_clock::now()) {
    pollfd events{session_.eventFd(), POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
    if (::poll(&events, 1, static_cast<int>(left.count()) + 1) > 0 && session_.handleEvents() &&
        redraw_) {
      redraw_();
    }
  }
  ::tcflush(fd_, TCIFLUSH);
  decoder_.reset();
}

}  // namespace nocturne
