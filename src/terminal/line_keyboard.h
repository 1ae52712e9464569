// Keys from a terminal without cursor addressing (TERM=dumb), in the terminal's own cooked mode:
// its echo and line editing make each reply, which arrives as a whole line, and a key wait
// takes one line too. The terminal's settings are never touched.
#pragma once

#include "console/stream_keyboard.h"
#include "terminal/character_set.h"

namespace nocturne {

class LineKeyboard : public StreamKeyboard {
 public:
  // set: the terminal's character set, which the lines come in.
  explicit LineKeyboard(int fd, const CharacterSet& set = {});

  // Enter once a line has come; endOfInput at the end.
  Key readKey() override;
  // Lines typed ahead are dropped after the pause.
  void pauseAndDiscardTypeahead() override;

 private:
  int fd_;
};

}  // namespace nocturne
