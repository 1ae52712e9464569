#include "console/screen.h"

#include <algorithm>

namespace nocturne {

void Screen::clear() {
  static const Screen blank;
  cells_ = blank.cells_;  // one copy: fill goes cell by cell
  moveCursor(1, 1);
}

void Screen::scrollTextArea() {
  const auto rowStart = [this](int row) { return cells_.begin() + index(row, 1); };
  std::copy(rowStart(2), rowStart(kTextRows + 1), rowStart(1));
  std::fill(rowStart(kTextRows), rowStart(kTextRows + 1), Cell{});
}

}  // namespace nocturne
