// A display drawn as cells, for the editions whose screen is a grid of character cells (the
// Windows console, the browser page): keeps what the grid shows (the front buffer) and, at
// every present, writes only the runs of cells that differ from it, then places the cursor. The
// cells carry the IBM colour numbers, which are also the Windows console's attribute bits. The
// grid's calls go through a CellSink, which tests replace.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "console/display.h"
#include "console/screen.h"

namespace nocturne {

// One shown cell: a Unicode character (of the Basic Multilingual Plane) and an IBM colour.
struct DisplayCell {
  wchar_t ch = L' ';
  std::uint16_t attribute = 7;
  friend bool operator==(const DisplayCell&, const DisplayCell&) = default;
};

class CellSink {
 public:
  virtual ~CellSink() = default;
  // Rows and columns from 1, in the 80x25 screen.
  virtual void writeCells(int row, int column, std::span<const DisplayCell> cells) = 0;
  virtual void placeCursor(int row, int column) = 0;
  // A larger cursor while insert mode is on.
  virtual void cursorSize(bool insert) = 0;
  virtual void beep() = 0;
  // The one-line notice shown while the window is too small, written from its top-left corner.
  virtual void notice(std::wstring_view text) = 0;
};

// The cell a screen cell is shown as: code page 437 as Unicode, NUL as a blank, and the colour.
DisplayCell displayCell(const Cell& cell);

class CellDisplay : public Display {
 public:
  explicit CellDisplay(CellSink& sink) : sink_(sink) {}

  void beep() override { sink_.beep(); }
  void insertMode(bool on) override;
  void present(const Screen& screen) override;

  // Forgets what the grid shows: the next present writes every cell.
  void repaint() { frontValid_ = false; }
  // Draws the screen last presented again.
  void refresh() { present(last_); }
  // Replaces everything with a notice that the window is too small, cut to its width.
  void showSmallWindowNotice(int columns);
  const Screen& lastScreen() const { return last_; }
  // Asked at every present: the window's width while it is smaller than 80x25 (the notice is
  // shown instead of the screen), 0 when the screen fits.
  void onBeforePresent(std::function<int()> smallWindowColumns) {
    smallWindowColumns_ = std::move(smallWindowColumns);
  }

 private:
  CellSink& sink_;
  std::array<DisplayCell, kRows * kColumns> front_{};
  bool frontValid_ = false;
  bool insert_ = false;
  Screen last_;
  std::function<int()> smallWindowColumns_;
};

}  // namespace nocturne
