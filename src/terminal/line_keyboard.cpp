#include "terminal/line_keyboard.h"

#include <termios.h>

#include <chrono>
#include <thread>

namespace nocturne {

Key LineKeyboard::readKey() {
  return readLine() ? Key{KeyCode::enter} : Key{KeyCode::endOfInput};
}

void LineKeyboard::pauseAndDiscardTypeahead() {
  std::this_thread::sleep_for(kTypeaheadPause);
  ::tcflush(fd_, TCIFLUSH);
}

}  // namespace nocturne
