#include "bench/curses_renderer.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "console/cp437.h"

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace nocturne::bench {
namespace {

// The IBM palette in curses colour numbers (curses counts red before blue).
constexpr short kCursesColour[16] = {
    COLOR_BLACK,     COLOR_BLUE,        COLOR_GREEN,      COLOR_CYAN,
    COLOR_RED,       COLOR_MAGENTA,     COLOR_YELLOW,     COLOR_WHITE,
    COLOR_BLACK + 8, COLOR_BLUE + 8,    COLOR_GREEN + 8,  COLOR_CYAN + 8,
    COLOR_RED + 8,   COLOR_MAGENTA + 8, COLOR_YELLOW + 8, COLOR_WHITE + 8};

// Draws the frames through out; the bytes each refresh sent, where out is a file.
std::vector<std::size_t> draw(const std::vector<Screen>& frames, CursesColours colours,
                              std::FILE* out, std::FILE* in) {
  std::setlocale(LC_ALL, "C.UTF-8");
  // Output to a file has no window size: the screen's size comes from the environment.
  ::setenv("LINES", "25", 1);
  ::setenv("COLUMNS", "80", 1);
  if (!out || !in) throw std::runtime_error("no file for curses");
  SCREEN* screen = newterm("xterm-256color", out, in);
  if (!screen) throw std::runtime_error("newterm failed for xterm-256color");
  set_term(screen);
  typeahead(-1);
  nonl();
  idlok(stdscr, TRUE);
  start_color();
  const bool defaultPair = colours == CursesColours::defaultPair;
  if (defaultPair) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (short c = 0; c < 16; ++c) init_pair(c + 1, kCursesColour[c], COLOR_BLACK);
  auto pairOf = [defaultPair](int colour) -> short {
    return defaultPair && colour == kDefaultColour ? 0 : static_cast<short>(colour + 1);
  };
  const short blankPair = pairOf(kDefaultColour);
  wbkgdset(stdscr, static_cast<chtype>(COLOR_PAIR(blankPair)) | ' ');
  werase(stdscr);

  std::vector<std::size_t> bytes;
  long before = 0;
  for (const Screen& frame : frames) {
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        const Cell& cell = frame.at(row, column);
        // A blank shows no colour: every blank is drawn as the background blank.
        wchar_t glyph[2] = {blank(cell) ? L' ' : static_cast<wchar_t>(cp437::toUnicode(cell.ch)),
                            0};
        cchar_t cc;
        setcchar(&cc, glyph, A_NORMAL, blank(cell) ? blankPair : pairOf(cell.colour & 15), nullptr);
        // The bottom-right cell is stored even though the call reports that it cannot scroll.
        mvwadd_wch(stdscr, row - 1, column - 1, &cc);
      }
    }
    wmove(stdscr, frame.row() - 1, (frame.pastEnd() ? kColumns : frame.column()) - 1);
    wrefresh(stdscr);
    std::fflush(out);
    const long now = std::ftell(out);
    bytes.push_back(static_cast<std::size_t>(now - before));
    before = now;
  }
  endwin();
  delscreen(screen);
  return bytes;
}

}  // namespace

std::vector<std::size_t> drawWithCurses(const std::vector<Screen>& frames, CursesColours colours) {
  std::FILE* out = std::tmpfile();
  std::FILE* in = std::fopen("/dev/null", "r");
  auto bytes = draw(frames, colours, out, in);
  std::fclose(out);
  std::fclose(in);
  return bytes;
}

void drawWithCursesOnTheTerminal(const std::vector<Screen>& frames, CursesColours colours) {
  draw(frames, colours, stdout, stdin);
}

}  // namespace nocturne::bench
