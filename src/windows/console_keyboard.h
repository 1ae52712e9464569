// Keys from the Windows console: key records read with ReadConsoleInputW and mapped to the same
// key events as on a POSIX terminal. A change of the window's size redraws the screen, or shows
// the small-window notice; keys typed while the window is too small wait until it is not, but
// Ctrl+C there ends the program at once (status 0), as on a POSIX terminal.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>

#include "console/keyboard.h"

namespace nocturne {

class ConsoleKeyboard : public Keyboard {
 public:
  // resized: handles a change of the window's size and says whether the screen fits it now;
  // fits: whether it does at the start.
  ConsoleKeyboard(HANDLE input, std::function<bool()> resized, bool fits = true)
      : input_(input), resized_(std::move(resized)), fits_(fits) {}

  // endOfInput once reading the console fails; from then on every time.
  Key readKey() override;
  void pauseAndDiscardTypeahead() override;

 private:
  // Reads the records waiting (at least one, waiting for it with block), keys to the queue.
  bool readRecords(bool block);

  HANDLE input_;
  std::function<bool()> resized_;
  std::deque<Key> keys_;
  bool fits_ = true;
  bool ended_ = false;
};

}  // namespace nocturne
