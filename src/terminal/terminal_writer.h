// The bytes that change what the terminal shows, and the cheapest of them. The writer keeps
// what the terminal shows (its cells, cursor and colour) and turns each change into sequences,
// choosing among the ways a terminal offers to reach the same picture: cursor moves or
// rewriting the cells in between, blanks or an erase (ECH, EL), a glyph written again or
// repeated (REP), a row's cells shifted (ICH, DCH), a scroll. How a cell's character is encoded
// is the character set's business; the writer only counts and copies its bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "console/screen.h"
#include "terminal/character_set.h"

namespace nocturne {

// Which glyphs the terminal can repeat with REP.
enum class Repeats { none, ascii, any };

// CUP to row and column (1-based), with the parameters a terminal defaults left out.
std::string absolute(int row, int column);

struct WriterOptions {
  bool colours = true;  // false: no colour sequences at all
  Repeats repeats = Repeats::none;
};

class TerminalWriter {
 public:
  // A column past the right edge: after column 80 was written the cursor waits to wrap (or
  // stands in column 81 of a wider window); only a carriage return or an absolute move is safe.
  static constexpr int kBeyond = kColumns + 1;

  // set: what the cells are drawn in; it must outlive the writer and its copies.
  TerminalWriter(const CharacterSet& set, WriterOptions options) : set_(&set), options_(options) {}

  // The terminal has just been cleared with the cursor at the top left, in the colour given.
  void reset(int colour);
  // Its cursor and colour are unknown (after text of its own, such as a notice).
  void forgetCursor() { row_ = column_ = 0, sgr_ = -1; }
  // What REP may repeat from now on.
  void setRepeats(Repeats repeats) { options_.repeats = repeats; }
  // Asks what the terminal repeats: at the start of row, a box-drawing glyph and an ASCII one,
  // each followed by REP once and a cursor position request. The column of the first answer is
  // 3 where the box-drawing glyph was repeated, the second 2 beyond the first where the ASCII
  // one was. The cells written and the cursor are unknown afterwards: paint the row again.
  void writeRepeatProbe(int row);

  void clear();
  // Rows 1-24 scroll up by lines (line feeds at the bottom of the scrolling region).
  void scroll(int lines);
  // Makes row look as it does on the screen, with the fewest bytes found.
  void paintRow(int row, const Screen& screen);
  // Every row that differs.
  void paint(const Screen& screen);
  void moveTo(int row, int column);
  // The bytes moveTo would send, sending nothing.
  std::size_t moveCost(int row, int column);

  bool rowShown(int row, const Screen& screen) const { return rowMatches(row, screen, row); }
  // The terminal's row shows exactly the screen's row screenRow.
  bool rowMatches(int row, const Screen& screen, int screenRow) const;
  const std::string& bytes() const { return out_; }
  std::string takeBytes() { return std::exchange(out_, {}); }
  int sgr() const { return sgr_; }

 private:
  struct RowState {
    std::array<Cell, kColumns> cells;
    int row, column, sgr;
  };
  RowState save(int row) const;
  void restore(int row, const RowState& state);

  void paintCells(int row, const Cell* want);
  void eraseTail(int row, int from);
  void putRun(int row, int column, int count, const Cell& cell);
  void shift(int row, int column, int count, bool insert);
  void setColour(int colour);
  void appendGlyph(std::string& out, std::uint8_t ch) const;
  bool repeatable(std::uint8_t ch) const;
  bool gapWritable(int row, int from, int to, std::size_t& bytes) const;
  Cell* cells(int row) { return &front_[(row - 1) * kColumns]; }
  const Cell* cells(int row) const { return &front_[(row - 1) * kColumns]; }

  const CharacterSet* set_;
  WriterOptions options_;
  std::array<Cell, kRows * kColumns> front_{};
  int row_ = 0;  // where the cursor stands; 0: unknown
  int column_ = 0;
  int sgr_ = -1;  // the colour the terminal writes with; -1: unknown
  std::string out_;
};

}  // namespace nocturne
