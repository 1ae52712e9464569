#include "console/screen.h"

#include <gtest/gtest.h>

namespace nocturne {
namespace {

// A clear blanks only the rows written since the last one: rows a scroll moved text into must
// count as written too, down to the bottom row and the status row.
TEST(Screen, ClearBlanksEveryRowWrittenOrScrolledInto) {
  for (int row = 1; row <= kRows; ++row) {
    Screen screen;
    screen.at(row, kColumns) = {'x', 4};
    for (int scrolls = 0; scrolls < 3; ++scrolls) {
      screen.scrollTextArea();
      screen.clear();
      EXPECT_EQ(screen, Screen{}) << "row " << row << ", " << scrolls << " scrolls";
      screen.at(row, 1) = {'y', 2};
      for (int s = 0; s <= scrolls; ++s) screen.scrollTextArea();
    }
    screen.moveCursor(7, 9);
    screen.clear();
    EXPECT_EQ(screen, Screen{}) << "row " << row;
  }
}

}  // namespace
}  // namespace nocturne
