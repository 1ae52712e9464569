// What the environment says about the terminal: its family, from TERM, and whether colour is
// wanted (NO_COLOR). Every choice that depends on the kind of terminal reads this one
// classification.
#pragma once

#include <string_view>

#include "terminal/terminal_writer.h"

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

  // What REP can repeat: xterm and its kin any character; tmux (3.3) only ASCII, and screen
  // alike for safety; not the Linux console, nor a terminal not known to have it.
  Repeats repeats() const {
    if (family == TerminalFamily::xterm) return Repeats::any;
    if (family == TerminalFamily::multiplexer) return Repeats::ascii;
    return Repeats::none;
  }

  // term, noColour: the values of TERM and NO_COLOR, null when unset.
  static TerminalProfile from(const char* term, const char* noColour);
  static TerminalProfile fromEnvironment();
};

}  // namespace nocturne
