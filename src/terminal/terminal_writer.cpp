#include "terminal/terminal_writer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace nocturne {
namespace {

// The IBM palette as SGR foreground codes; the background is always black (40).
constexpr std::array<int, 16> kForeground = {30, 34, 32, 36, 31, 35, 33, 37,
                                             90, 94, 92, 96, 91, 95, 93, 97};
constexpr std::string_view kClear = "\x1B[H\x1B[2J";
constexpr std::string_view kEraseLine = "\x1B[K";
// The widest shift of a row's cells worth trying (typing or deleting in a reply moves by one).
constexpr int kMaxShift = 2;

// "CSI n <final>", with n left out when it is 1.
std::string csi(int n, char final) {
  std::string s = "\x1B[";
  if (n != 1) s += std::to_string(n);
  s += final;
  return s;
}

void keepShorter(std::string& best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

}  // namespace

std::string absolute(int row, int column) {
  std::string s = "\x1B[";
  if (row != 1 || column != 1) s += std::to_string(row);
  if (column != 1) s += ';' + std::to_string(column);
  s += 'H';
  return s;
}

void TerminalWriter::reset(int colour) {
  front_.fill(Cell{});
  row_ = column_ = 1;
  sgr_ = colour;
}

void TerminalWriter::clear() {
  out_ += kClear;
  front_.fill(Cell{});
  row_ = column_ = 1;
}

void TerminalWriter::scroll(int lines) {
  // From column 1, so that a terminal that adds a carriage return to a line feed leaves the
  // cursor where the writer thinks.
  moveTo(kTextRows, 1);
  out_.append(static_cast<std::size_t>(lines), '\n');
  const auto rowStart = [this](int row) { return front_.begin() + (row - 1) * kColumns; };
  std::move(rowStart(1 + lines), rowStart(kTextRows + 1), rowStart(1));
  std::fill(rowStart(kTextRows + 1 - lines), rowStart(kTextRows + 1), Cell{});
}

bool TerminalWriter::rowMatches(int row, const Screen& screen, int screenRow) const {
  return std::memcmp(cells(row), &screen.at(screenRow, 1), sizeof(Cell) * kColumns) == 0;
}

void TerminalWriter::paint(const Screen& screen) {
  for (int row = 1; row <= kRows; ++row)
    if (!rowShown(row, screen)) paintRow(row, screen);
}

TerminalWriter::RowState TerminalWriter::save(int row) const {
  RowState state{{}, row_, column_, sgr_};
  std::memcpy(state.cells.data(), cells(row), sizeof state.cells);
  return state;
}

void TerminalWriter::restore(int row, const RowState& state) {
  std::memcpy(cells(row), state.cells.data(), sizeof state.cells);
  row_ = state.row, column_ = state.column, sgr_ = state.sgr;
}

// The cells written one run at a time; where the row's cells moved sideways (a character typed
// or deleted inside a reply), a shift first may leave less to write.
void TerminalWriter::paintRow(int row, const Screen& screen) {
  const Cell* want = &screen.at(row, 1);
  Cell* have = cells(row);
  int first = 1, last = kColumns;
  while (first <= kColumns && looksSame(have[first - 1], want[first - 1])) ++first;
  if (first <= kColumns) {
    while (looksSame(have[last - 1], want[last - 1])) --last;
    const std::size_t mark = out_.size();
    const RowState before = save(row);
    paintCells(row, want);
    if (last - first >= 2) {
      // On the cursor's row the move to the cursor afterwards counts too: a shift that leaves
      // the cursor where it belongs beats a rewrite that needs a move back.
      const bool cursorRow = row == screen.row();
      const int cursorColumn = screen.pastEnd() ? kColumns : screen.column();
      const auto cost = [&] {
        return out_.size() - mark + (cursorRow ? moveCost(row, cursorColumn) : 0);
      };
      std::size_t bestCost = cost();
      std::string best = out_.substr(mark);
      RowState after = save(row);
      for (int n = 1; n <= kMaxShift && n <= last - first; ++n) {
        for (const bool insert : {true, false}) {
          restore(row, before);
          out_.resize(mark);
          // Cells pushed past column 80 would stay visible in a wider window.
          bool pushesInk = false;
          for (int column = kColumns - n + 1; insert && column <= kColumns; ++column)
            pushesInk = pushesInk || !blank(have[column - 1]);
          if (pushesInk) continue;
          moveTo(row, first);
          shift(row, first, n, insert);
          paintCells(row, want);
          if (cost() < bestCost) {
            bestCost = cost();
            best = out_.substr(mark);
            after = save(row);
          }
        }
      }
      out_.resize(mark);
      out_ += best;
      restore(row, after);
    }
  }
  // Every cell looks as wanted now; holding the screen's own cells lets the next present skip
  // the row with one comparison.
  std::memcpy(have, want, sizeof(Cell) * kColumns);
}

void TerminalWriter::paintCells(int row, const Cell* want) {
  const Cell* have = cells(row);
  for (int column = 1;;) {
    while (column <= kColumns && looksSame(have[column - 1], want[column - 1])) ++column;
    if (column > kColumns) return;
    // The run of cells that look alike on the screen from here, up to its last changed cell.
    int end = column + 1;
    while (end <= kColumns && looksSame(want[end - 1], want[column - 1])) ++end;
    if (end > kColumns && blank(want[column - 1])) {
      eraseTail(row, column);
      return;
    }
    int last = end - 1;
    while (last > column && looksSame(have[last - 1], want[last - 1])) --last;
    putRun(row, column, last - column + 1, want[column - 1]);
    column = last + 1;
  }
}

// Blanks the row from the given column (which shows ink) on: an erase to the end of the line,
// or blanks over what the row still shows, whichever is shorter.
void TerminalWriter::eraseTail(int row, int from) {
  const std::size_t mark = out_.size();
  const RowState before = save(row);
  moveTo(row, from);
  out_ += kEraseLine;  // erases with the black background, like a blank cell
  std::fill(cells(row) + from - 1, cells(row) + kColumns, Cell{});
  const std::string erased = out_.substr(mark);
  const RowState afterErase = save(row);

  restore(row, before);
  out_.resize(mark);
  int last = kColumns;
  while (blank(cells(row)[last - 1])) --last;
  putRun(row, from, last - from + 1, Cell{});
  if (out_.size() - mark <= erased.size()) return;
  out_.resize(mark);
  out_ += erased;
  restore(row, afterErase);
}

// Writes count cells of one look from column on: the glyph again and again or repeated with
// REP; for blanks also an erase of the characters (ECH), which leaves the cursor in place.
void TerminalWriter::putRun(int row, int column, int count, const Cell& cell) {
  moveTo(row, column);
  const int end = column + count;
  std::string best;
  int cursorAfter = end > kColumns ? kBeyond : end;
  if (blank(cell)) {
    best.assign(static_cast<std::size_t>(count), ' ');
    if (count > 1 && repeatable(' ')) keepShorter(best, ' ' + csi(count - 1, 'b'));
    std::string erase = csi(count, 'X');
    if (end <= kColumns) {
      keepShorter(best, erase + csi(count, 'C'));
    } else if (erase.size() < best.size()) {
      best = std::move(erase);
      cursorAfter = column;
    }
  } else {
    setColour(cell.colour);
    for (int i = 0; i < count; ++i) appendGlyph(best, cell.ch);
    if (count > 1 && repeatable(cell.ch)) {
      std::string repeated;
      appendGlyph(repeated, cell.ch);
      keepShorter(best, repeated + csi(count - 1, 'b'));
    }
  }
  out_ += best;
  std::fill(cells(row) + column - 1, cells(row) + end - 1, cell);
  column_ = cursorAfter;
}

// Inserts (ICH) or deletes (DCH) count cells at the column, where the cursor stands; the rest
// of the row moves right or left, blanks coming in.
void TerminalWriter::shift(int row, int column, int count, bool insert) {
  out_ += csi(count, insert ? '@' : 'P');
  Cell* line = cells(row);
  if (insert) {
    std::move_backward(line + column - 1, line + kColumns - count, line + kColumns);
    std::fill(line + column - 1, line + column - 1 + count, Cell{});
  } else {
    std::move(line + column - 1 + count, line + kColumns, line + column - 1);
    std::fill(line + kColumns - count, line + kColumns, Cell{});
  }
}

void TerminalWriter::setColour(int colour) {
  if (colour == sgr_ || !options_.colours) return;
  out_ += "\x1B[" + std::to_string(kForeground[colour & 15]) + 'm';
  sgr_ = colour;
}

void TerminalWriter::writeRepeatProbe(int row) {
  moveTo(row, 1);
  appendGlyph(out_, 0xC4);  // a horizontal rule
  out_ += "\x1B[1b\x1B[6n-\x1B[1b\x1B[6n";
  // No cell of a screen has this colour: the next paint writes them all again.
  for (int column = 1; column <= 4; ++column) cells(row)[column - 1] = Cell{0xFF, 0xFF};
  row_ = column_ = 0;
}

void TerminalWriter::appendGlyph(std::string& out, std::uint8_t ch) const {
  out += set_->glyph(ch);
}

bool TerminalWriter::repeatable(std::uint8_t ch) const {
  switch (options_.repeats) {
    case Repeats::any:
      return true;
    case Repeats::ascii: {
      const std::string_view glyph = set_->glyph(ch);
      return glyph.size() == 1 && glyph[0] >= ' ' && glyph[0] < '\x7F';
    }
    case Repeats::none:
      break;
  }
  return false;
}

// The unchanged cells from..to-1 can be written again as they are (no colour change needed);
// bytes: what that costs.
bool TerminalWriter::gapWritable(int row, int from, int to, std::size_t& bytes) const {
  bytes = 0;
  for (int column = from; column < to; ++column) {
    const Cell& cell = cells(row)[column - 1];
    if (!blank(cell) && cell.colour != sgr_ && options_.colours) return false;
    bytes += set_->glyph(cell.ch).size();
  }
  return true;
}

std::size_t TerminalWriter::moveCost(int row, int column) {
  const std::size_t mark = out_.size();
  const int fromRow = row_, fromColumn = column_;
  moveTo(row, column);
  const std::size_t bytes = out_.size() - mark;
  out_.resize(mark);
  row_ = fromRow, column_ = fromColumn;
  return bytes;
}

void TerminalWriter::moveTo(int row, int column) {
  if (row_ == row && column_ == column) return;
  std::string best = absolute(row, column);
  const bool columnKnown = column_ >= 1 && column_ <= kColumns;
  // From column 1 of the row: across the cells between, or by a move right.
  const auto fromLineStart = [&](std::string prefix) {
    if (column > 1) {
      std::size_t bytes;
      std::string rewrite = prefix;
      if (gapWritable(row, 1, column, bytes) && bytes < 4) {
        for (int c = 1; c < column; ++c) appendGlyph(rewrite, cells(row)[c - 1].ch);
        keepShorter(best, rewrite);
      }
      prefix += csi(column - 1, 'C');
    }
    keepShorter(best, std::move(prefix));
  };
  if (row_ == row) {
    if (columnKnown && column > column_) {
      keepShorter(best, csi(column - column_, 'C'));
      std::size_t bytes;
      if (gapWritable(row, column_, column, bytes) && bytes < best.size()) {
        best.clear();
        for (int c = column_; c < column; ++c) appendGlyph(best, cells(row)[c - 1].ch);
      }
    } else if (columnKnown) {
      keepShorter(best, csi(column_ - column, 'D'));
      if (column_ - column <= 4)
        keepShorter(best, std::string(std::size_t(column_ - column), '\b'));
    }
    fromLineStart("\r");
  } else if (row_ != 0) {
    // A move down from the scrolling region stops at its bottom margin: below it, only
    // absolutely.
    if (columnKnown && (row <= kTextRows || row_ > kTextRows)) {
      const std::string vertical = row > row_ ? csi(row - row_, 'B') : csi(row_ - row, 'A');
      if (column == column_)
        keepShorter(best, vertical);
      else
        keepShorter(best, vertical + (column > column_ ? csi(column - column_, 'C')
                                                       : csi(column_ - column, 'D')));
    }
    // A line feed above the bottom of the scrolling region only moves down; after column 80
    // the carriage return also ends the wait to wrap.
    if (row == row_ + 1 && row_ < kTextRows) fromLineStart("\r\n");
  }
  out_ += best;
  row_ = row;
  column_ = column;
}

}  // namespace nocturne
