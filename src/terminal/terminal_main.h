// The whole program on a POSIX system: on the terminal it was started on, line by line on a
// terminal without cursor addressing, or over redirected standard input and output; returns
// the exit status.
#pragma once

#include <unistd.h>

#include "flow/play_dialogue.h"
#include "terminal/terminal_profile.h"

namespace nocturne {

// How the keys are read and the screen is shown.
enum class TerminalMode {
  redirected,  // neither side is a terminal: replies as lines, the screen as a transcript
  lines,       // a terminal without cursor addressing: line by line, in its own cooked mode
  screen,      // keys from the terminal in raw mode, or the screen drawn on it, or both
  accessible,  // asked for: line by line as on a terminal without cursor addressing, each menu
               // and table read out one entry a line; any terminal, or redirected
};

// keysFromTerminal, screenOnTerminal: standard input, standard output are terminals. The
// profile is only asked when one of them is.
TerminalMode chooseTerminalMode(bool keysFromTerminal, bool screenOnTerminal,
                                const TerminalProfile& profile, bool accessible = false);

// The descriptors the dialogue runs on: standard input and output, but for the tests.
struct TerminalStreams {
  int input = STDIN_FILENO;
  int output = STDOUT_FILENO;
};

// Plays the dialogue on the keyboard and display chosen for the streams, the terminal's
// profile and character set read from the environment; the terminal's settings are given
// back before this returns. accessible: the line-by-line mode for screen readers was asked for.
int runOnTerminal(const PlayDialogue& play, TerminalStreams streams = {}, bool accessible = false);

}  // namespace nocturne
