// The Windows console the program runs on, for the whole run: its input and output modes, cursor
// and colours are saved at the start and given back on every way out (the normal end, the break,
// the fatal report, a console closed or Ctrl+Break pressed, through the control handler, and a
// crash).
// Input runs with processed input off, so Ctrl+C arrives as a key; Ctrl+Break is put into the
// input as the break key. The 80x25 screen is drawn at the top-left corner of the window.
//
// One session per process: the control handler works on data prepared here.
#pragma once

#include <windows.h>

#include <span>
#include <string_view>

#include "console/cell_display.h"

namespace nocturne {

class ConsoleSession : public CellSink {
 public:
  // keys: input is a console to read keys from. drawing: output is a console to draw on.
  ConsoleSession(HANDLE input, bool keys, HANDLE output, bool drawing);
  ~ConsoleSession() override { restore(); }
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  // The display whose last screen decides where the cursor is left at the end, and which is
  // drawn whole again when the window has moved in the console's buffer.
  void attach(CellDisplay& display) { display_ = &display; }
  // Gives the console back: modes, cursor and colours as found, the cursor on the row below
  // the last output. Only the first call does anything.
  void restore();
  // The window's width when it is smaller than 80x25; 0 when the screen fits. Rereads where
  // the window stands (a window scrolled through the buffer draws the screen where it is now).
  int smallWindowColumns();

  void writeCells(int row, int column, std::span<const DisplayCell> cells) override;
  void placeCursor(int row, int column) override;
  void cursorSize(bool insert) override;
  void beep() override;
  void notice(std::wstring_view text) override;

 private:
  HANDLE output_;
  bool drawing_;
  COORD origin_{0, 0};  // the buffer position of row 1, column 1
  CellDisplay* display_ = nullptr;
};

}  // namespace nocturne
