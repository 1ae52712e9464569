#include "terminal/line_keyboard.h"

#include <termios.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace nocturne {
namespace {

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

}  // namespace

LineKeyboard::LineKeyboard(int fd, const CharacterSet& set)
    : StreamKeyboard(set.isUtf8() ? fileReader(fd) : inUtf8(fileReader(fd), set)), fd_(fd) {}

Key LineKeyboard::readKey() {
  return readLine() ? Key{KeyCode::enter} : Key{KeyCode::endOfInput};
}

void LineKeyboard::pauseAndDiscardTypeahead() {
  std::this_thread::sleep_for(kTypeaheadPause);
  ::tcflush(fd_, TCIFLUSH);
}

}  // namespace nocturne
