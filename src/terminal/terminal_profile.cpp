#include "terminal/terminal_profile.h"

#include <cstdlib>

namespace nocturne {

TerminalProfile TerminalProfile::from(const char* term, const char* noColour) {
  TerminalProfile profile;
  const std::string_view name = term ? term : "";
  if (name.starts_with("xterm")) {
    profile.family = TerminalFamily::xterm;
  } else if (name.starts_with("tmux") || name.starts_with("screen")) {
    profile.family = TerminalFamily::multiplexer;
  } else if (name.starts_with("linux")) {
    profile.family = TerminalFamily::linuxConsole;
  } else if (name == "dumb") {
    profile.family = TerminalFamily::dumb;
  }
  // The common convention: set and not empty.
  profile.colours = !(noColour && *noColour);
  return profile;
}

TerminalProfile TerminalProfile::fromEnvironment() {
  return from(std::getenv("TERM"), std::getenv("NO_COLOR"));
}

}  // namespace nocturne
