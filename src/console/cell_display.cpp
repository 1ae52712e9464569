/*
 * Each present compares the screen with the front buffer row by row, sends the sink one run per
 * changed row and records it. The buffer counts only while frontValid_ is set; otherwise whole
 * rows are written.
 */
#include "console/cell_display.h"

#include <string_view>

#include "console/cp437.h"

namespace nocturne {
namespace {

constexpr std::wstring_view kSmallWindowNotice =
    L"Please make this window at least 80 columns wide and 25 rows high.";

}  // namespace

DisplayCell displayCell(const Cell& cell) {
  if (cell.ch == 0 || cell.ch == ' ') return DisplayCell{};  // a blank shows no colour
  return {static_cast<wchar_t>(cp437::toUnicode(cell.ch)),
          static_cast<std::uint16_t>(cell.colour & 15)};
}

void CellDisplay::insertMode(bool on) {
  insert_ = on;
  sink_.cursorSize(on);
}

void CellDisplay::present(const Screen& screen) {
  // Kept before the window check, so refresh can draw this screen once the window is large enough.
  last_ = screen;
  if (const int columns = smallWindowColumns_ ? smallWindowColumns_() : 0; columns > 0) {
    showSmallWindowNotice(columns);
    return;
  }
  if (!frontValid_) sink_.cursorSize(insert_);
  for (int row = 1; row <= kRows; ++row) {
    std::array<DisplayCell, kColumns> cells;
    for (int column = 1; column <= kColumns; ++column)
      cells[column - 1] = displayCell(screen.at(row, column));
    DisplayCell* front = &front_[(row - 1) * kColumns];
    // Both are indexes from 0: changes in columns 5 and 9 give 4 and 8, and five cells are written
    // from column 5.
    int first = 0, last = kColumns - 1;
    if (frontValid_) {
      while (first < kColumns && cells[first] == front[first]) ++first;
      // Skipping an unchanged row also guarantees that the scan from the right meets a difference.
      if (first == kColumns) continue;
      while (cells[last] == front[last]) --last;
    }
    // One write for the changed run of the row: fewer calls than one per cell.
    sink_.writeCells(row, first + 1,
                     std::span<const DisplayCell>(cells.data() + first, last - first + 1));
    for (int column = first; column <= last; ++column) front[column] = cells[column];
  }
  frontValid_ = true;
  sink_.placeCursor(screen.row(), screen.pastEnd() ? kColumns : screen.column());
}

void CellDisplay::showSmallWindowNotice(int columns) {
  sink_.notice(kSmallWindowNotice.substr(0, columns > 1 ? std::size_t(columns - 1) : 0));
  // The notice has overwritten cells, so the front buffer no longer matches the grid.
  frontValid_ = false;
}

}  // namespace nocturne
