// The 80x25 text screen: code page 437 bytes with a colour each, and the cursor.
#pragma once

#include <array>
#include <cstdint>

namespace nocturne {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr int kTextRows = 24;  // rows 1-24 take all printing and scroll; row 25 never
inline constexpr int kPastEnd = kColumns + 1;  // cursor column right after column 80 was written
inline constexpr int kDefaultColour = 7;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t colour = kDefaultColour;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A blank (a space or NUL) shows no colour: only the background, which is always black.
inline bool blank(const Cell& cell) {
  return cell.ch == ' ' || cell.ch == 0;
}
// Two cells look the same: the same glyph in the same colour, or both blank.
inline bool looksSame(const Cell& a, const Cell& b) {
  if (blank(a) || blank(b)) return blank(a) && blank(b);
  return a == b;
}

class Screen {
 public:
  // Rows and columns count from 1, as the user sees them.
  const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
  Cell& at(int row, int column) {
    touched_ |= 1u << (row - 1);
    return cells_[index(row, column)];
  }

  int row() const { return row_; }
  int column() const { return column_; }  // 1-80, or kPastEnd
  bool pastEnd() const { return column_ == kPastEnd; }
  void moveCursor(int row, int column) { row_ = row, column_ = column; }

  // Every cell blank; the cursor to row 1, column 1.
  void clear();
  // Rows 1-24 move up one row; row 24 becomes blank; row 25 stays.
  void scrollTextArea();

  friend bool operator==(const Screen& a, const Screen& b) {
    return a.cells_ == b.cells_ && a.row_ == b.row_ && a.column_ == b.column_;
  }

 private:
  static int index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  std::array<Cell, kRows * kColumns> cells_{};
  int row_ = 1;
  int column_ = 1;
  std::uint32_t touched_ = 0;  // rows that may hold a non-blank cell, so a clear blanks only those
};

}  // namespace nocturne
