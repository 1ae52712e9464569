// Keys from a terminal without cursor addressing (TERM=dumb), in the terminal's own cooked mode:
// its echo and line editing make each reply, which arrives as a whole line, and a key wait
// takes one line too. The terminal's settings are never touched, so Ctrl+C reaches the program
// as SIGINT: while the keyboard lives, that is the break key, as on any other terminal.
#pragma once

#include <csignal>

#include "console/stream_keyboard.h"
#include "terminal/character_set.h"

namespace nocturne {

class LineKeyboard : public StreamKeyboard {
 public:
  // set: the terminal's character set, which the lines come in. One keyboard per process: it
  // owns SIGINT (unless whoever started the program ignores it, as for a background job).
  explicit LineKeyboard(int fd, const CharacterSet& set = {});
  ~LineKeyboard() override;
  LineKeyboard(const LineKeyboard&) = delete;
  LineKeyboard& operator=(const LineKeyboard&) = delete;

  // Enter once a line has come, the break key for a SIGINT; endOfInput at the end.
  Key readKey() override;
  // Lines typed ahead, and a Ctrl+C among them, are dropped after the pause.
  void pauseAndDiscardTypeahead() override;

 private:
  int fd_;
  struct sigaction before_ {};  // SIGINT's handling before, given back at the end
};

}  // namespace nocturne
