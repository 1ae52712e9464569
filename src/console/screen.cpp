/*
 * Clears and scrolls the cells, with one bit per row limiting what a clear blanks.
 */
#include "console/screen.h"

#include <algorithm>
#include <bit>

namespace nocturne {

void Screen::clear() {
  for (std::uint32_t rows = touched_; rows != 0; rows &= rows - 1) {
    const auto start = cells_.begin() + index(std::countr_zero(rows) + 1, 1);
    std::fill(start, start + kColumns, Cell{});
  }
  touched_ = 0;
  moveCursor(1, 1);
}

void Screen::scrollTextArea() {
  const auto rowStart = [this](int row) { return cells_.begin() + index(row, 1); };
  std::copy(rowStart(2), rowStart(kTextRows + 1), rowStart(1));
  std::fill(rowStart(kTextRows), rowStart(kTextRows + 1), Cell{});
  // The OR keeps row 25's bit; row 24 may stay marked though blank, costing only a needless fill.
  touched_ |= touched_ >> 1;  // each row now holds the one below it
}

}  // namespace nocturne
