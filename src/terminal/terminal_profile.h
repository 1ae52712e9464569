// What the environment says about the terminal: its family, from TERM, and whether colour is
// wanted (NO_COLOR). Every choice that depends on the kind of terminal reads this one
// classification.
#pragma once

#include <string_view>

#include "terminal/terminal_writer.h"

namespace nocturne {

// The multiplexer the program runs inside, if any: it draws on the terminal outside by its own
// rules, whatever TERM says (a tmux.conf often sets TERM=xterm-256color).
enum class Multiplexer { none, tmux, screen };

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
  Multiplexer inside = Multiplexer::none;

  // The terminal can be drawn on by cursor addressing.
  bool addressable() const { return family != TerminalFamily::dumb; }
  // The terminal understands DECSCUSR cursor shapes.
  bool cursorShapes() const { return addressable() && family != TerminalFamily::linuxConsole; }

  // The most that REP may repeat, as far as the environment tells: inside tmux (3.3) only
  // ASCII; inside screen nothing, since it ignores REP altogether; xterm and its kin any
  // character; not the Linux console, nor a terminal not known to have it. TERM is often
  // wrong (mosh says xterm, a cleared environment hides tmux): the terminal's own answer to
  // the display's probe decides within this.
  Repeats repeats() const {
    if (inside == Multiplexer::screen) return Repeats::none;
    if (inside == Multiplexer::tmux) return Repeats::ascii;
    if (family == TerminalFamily::xterm) return Repeats::any;
    return Repeats::none;
  }

  // term, noColour: the values of TERM and NO_COLOR, null when unset; inside: the multiplexer
  // the environment says the program runs in (TERM=tmux* and screen* say so too).
  static TerminalProfile from(const char* term, const char* noColour,
                              Multiplexer inside = Multiplexer::none);
  static TerminalProfile fromEnvironment();
};

}  // namespace nocturne
