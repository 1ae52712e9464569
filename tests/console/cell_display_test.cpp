/*
 * Checks how a CellDisplay turns a Screen into console calls, with a FakeConsole standing in for
 * the console. The drawing tests fill a Screen, hand it to present() and read back the writes, the
 * cursor and the cells that the fake kept. What goes out depends on what went out before, so the
 * first test presents three times to one display and clears the recorded writes in between.
 */
#include "console/cell_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nocturne {
namespace {

// Records the console calls, and keeps the console's cells as they would stand.
class FakeConsole : public CellSink {
 public:
  struct Write {
    int row, column;
    std::size_t count;
  };
  void writeCells(int row, int column, std::span<const DisplayCell> cells) override {
    writes.push_back({row, column, cells.size()});
    // The cells stand row after row in one array, while rows and columns count from 1: with 80
    // columns, (2, 1) is index 80.
    for (std::size_t i = 0; i < cells.size(); ++i)
      shown[(row - 1) * kColumns + (column - 1) + static_cast<int>(i)] = cells[i];
  }
  void placeCursor(int row, int column) override { cursor = {row, column, 0}; }
  void cursorSize(bool insert) override { large = insert; }
  void beep() override { ++beeps; }
  void notice(std::wstring_view text) override { noticeText = text; }

  DisplayCell at(int row, int column) const { return shown[(row - 1) * kColumns + column - 1]; }
  std::vector<Write> writes;
  Write cursor{0, 0, 0};
  bool large = false;
  int beeps = 0;
  std::wstring noticeText;
  std::array<DisplayCell, kRows * kColumns> shown{};
};

// Sets the cells directly and leaves the cursor alone, so a test that checks the cursor moves it
// itself. Nothing wraps here: the text has to fit in its row.
void put(Screen& screen, int row, int column, std::string_view text, std::uint8_t colour = 7) {
  for (char c : text) screen.at(row, column++) = Cell{static_cast<std::uint8_t>(c), colour};
}

TEST(CellDisplay, DrawsEveryRowFirstThenOnlyTheRunThatChanged) {
  FakeConsole console;
  CellDisplay display(console);
  Screen screen;
  put(screen, 1, 1, "Who is the player?");
  screen.moveCursor(1, 20);
  display.present(screen);
  EXPECT_EQ(console.writes.size(), std::size_t(kRows));
  EXPECT_EQ(console.at(1, 1), (DisplayCell{L'W', 7}));
  EXPECT_EQ(console.cursor.row, 1);
  EXPECT_EQ(console.cursor.column, 20);

  console.writes.clear();
  put(screen, 1, 21, "Ann");
  put(screen, 3, 5, "x");
  put(screen, 3, 9, "y");
  display.present(screen);
  // Two rows changed, so two calls: row 1 sends columns 21 to 23, row 3 sends 5 to 9 with the
  // unchanged blanks in 6 to 8.
  ASSERT_EQ(console.writes.size(), 2u);
  EXPECT_EQ(console.writes[0].row, 1);
  EXPECT_EQ(console.writes[0].column, 21);
  EXPECT_EQ(console.writes[0].count, 3u);
  EXPECT_EQ(console.writes[1].column, 5);
  EXPECT_EQ(console.writes[1].count, 5u);  // from the first change to the last, in one call

  console.writes.clear();
  display.present(screen);
  EXPECT_TRUE(console.writes.empty());
}

TEST(CellDisplay, ColoursAreTheIbmPaletteAndGlyphsTheirUnicode) {
  // The IBM palette: 4 is red, 9 light blue,
  // 14 yellow. Code page 437 bytes show as their Unicode glyphs; NUL and blank as blank cells.
  EXPECT_EQ(displayCell(Cell{'A', 4}), (DisplayCell{L'A', 4}));
  EXPECT_EQ(displayCell(Cell{'A', 9}), (DisplayCell{L'A', 9}));
  EXPECT_EQ(displayCell(Cell{'A', 14}), (DisplayCell{L'A', 14}));
  EXPECT_EQ(displayCell(Cell{0xC9, 7}), (DisplayCell{L'\u2554', 7}));  // the box corner
  EXPECT_EQ(displayCell(Cell{0x01, 7}), (DisplayCell{L'\u263A', 7}));  // a glyph, no control
  // The colour is dropped where no glyph shows, so blanks of different colours compare equal.
  EXPECT_EQ(displayCell(Cell{0, 12}), DisplayCell{});
  EXPECT_EQ(displayCell(Cell{' ', 12}), DisplayCell{});
}

TEST(CellDisplay, PastTheEndTheCursorStaysInColumnEighty) {
  FakeConsole console;
  CellDisplay display(console);
  Screen screen;
  screen.moveCursor(4, kPastEnd);
  display.present(screen);
  EXPECT_EQ(console.cursor.row, 4);
  EXPECT_EQ(console.cursor.column, kColumns);
}

TEST(CellDisplay, InsertModeIsTheLargeCursor) {
  FakeConsole console;
  CellDisplay display(console);
  display.insertMode(true);
  EXPECT_TRUE(console.large);
  display.insertMode(false);
  EXPECT_FALSE(console.large);
  display.beep();
  EXPECT_EQ(console.beeps, 1);
}

TEST(CellDisplay, ASmallWindowShowsTheNoticeAndTheScreenWholeOnceItFits) {
  FakeConsole console;
  CellDisplay display(console);
  int columns = 40;
  // The callback gives the width of a window that is too small, or 0 once the screen fits. It
  // captures columns by reference, so the later assignment changes its answer.
  display.onBeforePresent([&columns] { return columns; });
  Screen screen;
  put(screen, 2, 1, "Name");
  display.present(screen);
  EXPECT_TRUE(console.writes.empty());
  // The notice is cut to 39 characters, one fewer than the window's 40 columns.
  EXPECT_EQ(console.noticeText, L"Please make this window at least 80 col");
  columns = 0;
  // No Screen is passed from here on, so the name checked below comes from the one presented while
  // the window was small.
  display.repaint();
  display.refresh();
  EXPECT_EQ(console.writes.size(), std::size_t(kRows));
  EXPECT_EQ(console.at(2, 1), (DisplayCell{L'N', 7}));
}

}  // namespace
}  // namespace nocturne
