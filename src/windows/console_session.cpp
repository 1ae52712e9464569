#include "windows/console_session.h"

#include <array>
#include <atomic>

#include "windows/key_mapping.h"

namespace nocturne {
namespace {

constexpr DWORD kOverwriteCursor = 25;  // percent of the cell
constexpr DWORD kInsertCursor = 100;

// What the control handler needs, prepared before it is installed.
struct Saved {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  bool keys = false;
  bool drawing = false;
  DWORD inputMode = 0;
  DWORD outputMode = 0;
  CONSOLE_CURSOR_INFO cursor{};
  WORD attributes = 7;
  std::atomic<bool> restored{false};
};
Saved saved;

void giveBack() {
  if (saved.keys) ::SetConsoleMode(saved.input, saved.inputMode);
  if (saved.drawing) {
    ::SetConsoleMode(saved.output, saved.outputMode);
    ::SetConsoleCursorInfo(saved.output, &saved.cursor);
    ::SetConsoleTextAttribute(saved.output, saved.attributes);
  }
}

BOOL WINAPI onControl(DWORD event) {
  if (event == CTRL_BREAK_EVENT || event == CTRL_C_EVENT) {
    // The dialogue ends itself on the break key, giving the console back on the way out.
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent = breakRecord();
    DWORD written = 0;
    if (saved.keys && ::WriteConsoleInputW(saved.input, &record, 1, &written)) return TRUE;
  }
  // The console is closing (or the break cannot be delivered): the process ends after this.
  if (!saved.restored.exchange(true)) giveBack();
  return FALSE;
}

// A crash gives the console back too, then goes on as it would have.
LONG WINAPI onCrash(EXCEPTION_POINTERS* /*exception*/) {
  if (!saved.restored.exchange(true)) giveBack();
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

ConsoleSession::ConsoleSession(HANDLE input, bool keys, HANDLE output, bool drawing)
    : output_(output), drawing_(drawing) {
  saved.input = input;
  saved.output = output;
  saved.keys = keys && ::GetConsoleMode(input, &saved.inputMode);
  saved.drawing = drawing && ::GetConsoleMode(output, &saved.outputMode);
  if (saved.drawing) {
    ::GetConsoleCursorInfo(output, &saved.cursor);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (::GetConsoleScreenBufferInfo(output, &info)) saved.attributes = info.wAttributes;
  }
  ::SetConsoleCtrlHandler(onControl, TRUE);
  ::SetUnhandledExceptionFilter(onCrash);
  // Keys as key records, window size changes as events; no line input, no echo, no Ctrl+C
  // signal and no mouse selection eating keys.
  if (saved.keys) ::SetConsoleMode(input, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  if (saved.drawing) {
    ::SetConsoleMode(output, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
    smallWindowColumns();
  }
}

void ConsoleSession::restore() {
  if (saved.restored.exchange(true)) return;
  ::SetConsoleCtrlHandler(onControl, FALSE);
  giveBack();
  if (!drawing_ || !display_) return;
  // The cursor goes to the start of the row below the last one with output on it.
  const Screen& last = display_->lastScreen();
  int lastRow = last.column() > 1 ? last.row() : 0;
  for (int row = kRows; row > lastRow; --row) {
    bool empty = true;
    for (int column = 1; column <= kColumns && empty; ++column) {
      const std::uint8_t ch = last.at(row, column).ch;
      empty = ch == 0 || ch == ' ';
    }
    if (!empty) {
      lastRow = row;
      break;
    }
  }
  if (lastRow == 0) {
    placeCursor(1, 1);
    return;
  }
  placeCursor(lastRow, 1);
  DWORD written = 0;
  ::WriteConsoleW(output_, L"\r\n", 2, &written, nullptr);
}

int ConsoleSession::smallWindowColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(output_, &info)) return 0;
  const COORD origin{info.srWindow.Left, info.srWindow.Top};
  if (origin.X != origin_.X || origin.Y != origin_.Y) {
    origin_ = origin;
    if (display_) display_->repaint();
  }
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  if (columns >= kColumns && rows >= kRows) return 0;
  return columns > 0 ? columns : 1;
}

// The shown cells' IBM colours are the console's attribute bits.
static_assert(FOREGROUND_BLUE == 1 && FOREGROUND_GREEN == 2 && FOREGROUND_RED == 4 &&
              FOREGROUND_INTENSITY == 8);

void ConsoleSession::writeCells(int row, int column, std::span<const DisplayCell> cells) {
  std::array<CHAR_INFO, kColumns> buffer{};
  const std::size_t count = std::min(cells.size(), buffer.size());
  for (std::size_t i = 0; i < count; ++i) {
    buffer[i].Char.UnicodeChar = cells[i].ch;
    buffer[i].Attributes = cells[i].attribute;
  }
  const SHORT left = static_cast<SHORT>(origin_.X + column - 1);
  const SHORT top = static_cast<SHORT>(origin_.Y + row - 1);
  SMALL_RECT area{left, top, static_cast<SHORT>(left + count - 1), top};
  ::WriteConsoleOutputW(output_, buffer.data(), COORD{static_cast<SHORT>(count), 1}, COORD{0, 0},
                        &area);
}

void ConsoleSession::placeCursor(int row, int column) {
  ::SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(origin_.X + column - 1),
                                            static_cast<SHORT>(origin_.Y + row - 1)});
}

void ConsoleSession::cursorSize(bool insert) {
  const CONSOLE_CURSOR_INFO info{insert ? kInsertCursor : kOverwriteCursor, TRUE};
  ::SetConsoleCursorInfo(output_, &info);
}

void ConsoleSession::beep() {
  DWORD written = 0;
  ::WriteConsoleW(output_, L"\a", 1, &written, nullptr);
}

void ConsoleSession::notice(std::wstring_view text) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(output_, &info)) return;
  const SHORT width = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
  DWORD done = 0;
  for (SHORT row = info.srWindow.Top; row <= info.srWindow.Bottom; ++row) {
    const COORD start{info.srWindow.Left, row};
    ::FillConsoleOutputCharacterW(output_, L' ', static_cast<DWORD>(width), start, &done);
    ::FillConsoleOutputAttribute(output_, 7, static_cast<DWORD>(width), start, &done);
  }
  const COORD corner{info.srWindow.Left, info.srWindow.Top};
  ::WriteConsoleOutputCharacterW(output_, text.data(), static_cast<DWORD>(text.size()), corner,
                                 &done);
  ::SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(corner.X + text.size()), corner.Y});
}

}  // namespace nocturne
