// What the environment says about the terminal: its family, from TERM, and whether colour is
// wanted (NO_COLOR). Every choice that depends on the kind of terminal reads this one
// classification.
#pragma once

#include <string_view>

namespace nocturne {

enum class TerminalFamily {
  xterm,         // TERM=xterm*: xterm and the emulators that present themselves as it
  multiplexer,   // TERM=tmux*, screen*
  linuxConsole,  // TERM=linux*: no DECSCUSR, but a cursor size sequence of its own
  dumb,          // TERM=dumb: no cursor addressing at all
  other,         // anything else, an unset TERM included: the common VT100 and xterm sequences
};

struct TerminalProfile {
  TerminalFamily family = TerminalFamily::other;
  bool colours = true;  // false: every cell in the terminal's default colour

  // The terminal can be drawn on by cursor addressing.
  bool addressable() const { return family != TerminalFamily::dumb; }
  // The terminal understands DECSCUSR cursor shapes.
  bool cursorShapes() const { return addressable() && family != TerminalFamily::linuxConsole; }

  // term, noColour: the values of TERM and NO_COLOR, null when unset.
  static TerminalProfile from(const char* term, const char* noColour);
  static TerminalProfile fromEnvironment();
};

}  // namespace nocturne
