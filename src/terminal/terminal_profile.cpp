/*
 * Sorts the terminal into a family by the start of TERM, with the multiplexer taken from STY or
 * TMUX first and from TERM only failing those.
 */
#include "terminal/terminal_profile.h"

#include <cstdlib>

namespace nocturne {

TerminalProfile TerminalProfile::from(const char* term, const char* noColour, Multiplexer inside) {
  TerminalProfile profile;
  profile.inside = inside;
  const std::string_view name = term ? term : "";
  // With TMUX set and TERM=screen-256color, inside stays tmux, so repeats() gives ascii rather
  // than none.
  if (inside == Multiplexer::none && name.starts_with("screen"))
    profile.inside = Multiplexer::screen;
  if (inside == Multiplexer::none && name.starts_with("tmux")) profile.inside = Multiplexer::tmux;
  if (name.starts_with("xterm")) {
    profile.family = TerminalFamily::xterm;
  } else if (name.starts_with("tmux") || name.starts_with("screen")) {
    profile.family = TerminalFamily::multiplexer;
  } else if (name.starts_with("linux")) {
    profile.family = TerminalFamily::linuxConsole;
  } else if (name == "dumb") {
    // The whole name must match, unlike the prefixes above: a longer name starting with dumb stays
    // other and counts as addressable.
    profile.family = TerminalFamily::dumb;
  }
  // The common convention: set and not empty.
  profile.colours = !(noColour && *noColour);
  return profile;
}

TerminalProfile TerminalProfile::fromEnvironment() {
  // Nested, screen's rule is the stricter one.
  const Multiplexer inside = std::getenv("STY")    ? Multiplexer::screen
                             : std::getenv("TMUX") ? Multiplexer::tmux
                                                   : Multiplexer::none;
  return from(std::getenv("TERM"), std::getenv("NO_COLOR"), inside);
}

}  // namespace nocturne
