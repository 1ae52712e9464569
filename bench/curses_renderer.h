// Draws a sequence of screens with ncurses, for comparison: the bytes it sends to an
// xterm-256color terminal when each screen is drawn into stdscr cell by cell and refreshed.
#pragma once

#include <cstddef>
#include <vector>

#include "console/screen.h"

namespace nocturne::bench {

enum class CursesColours {
  pairs,        // every colour, light grey included, as a colour pair on black
  defaultPair,  // light grey on black taken as the terminal's default pair (pair 0)
};

// The bytes each refresh sent, one entry per screen. Throws when ncurses cannot start.
std::vector<std::size_t> drawWithCurses(const std::vector<Screen>& frames, CursesColours colours);
// The same screens drawn on the terminal of standard input and output, as a curses program does.
void drawWithCursesOnTheTerminal(const std::vector<Screen>& frames, CursesColours colours);

}  // namespace nocturne::bench
