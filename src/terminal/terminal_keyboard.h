// Keys from a terminal in raw mode (the session sets it up): bytes read as they come, decoded by
// the key decoder, with a short wait to tell a lone Esc from the start of a sequence. While it
// waits it also handles the session's resizes and resumes. Ctrl+Z stops the program (the
// session's suspend) instead of reaching the console.
#pragma once

#include <functional>

#include "console/keyboard.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_session.h"

namespace nocturne {

class TerminalKeyboard : public Keyboard {
 public:
  // redraw: draws the whole screen again after a resize or a resume (nothing when the output
  // is not the terminal). set: the terminal's character set, which typed characters come in.
  TerminalKeyboard(int fd, TerminalSession& session, std::function<void()> redraw,
                   CharacterSet set = {});

  // endOfInput once the terminal has hung up or reads fail; from then on every time.
  Key readKey() override;
  void pauseAndDiscardTypeahead() override;
  // Called with each cursor position report the terminal sends (row, column).
  void onPositionReport(std::function<void(int, int)> report) { report_ = std::move(report); }

 private:
  int fd_;
  TerminalSession& session_;
  std::function<void()> redraw_;
  KeyDecoder decoder_;
  std::function<void(int, int)> report_;
  bool ended_ = false;
};

}  // namespace nocturne
