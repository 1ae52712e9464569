// The program on the Windows console, or redirected. Redirected input and output are read and
// written as bytes through their handles (binary, as on POSIX), so the transcript and the
// replies are the same bytes on both systems.
#include "windows/console_main.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/accessible_display.h"
#include "console/cell_display.h"
#include "console/program_exit.h"
#include "console/stream_keyboard.h"
#include "console/transcript.h"
#include "windows/console_keyboard.h"
#include "windows/console_session.h"
#include "windows/wide_text.h"
#include "windows/windows_file_system.h"

namespace nocturne {
namespace {

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && ::GetConsoleMode(handle, &mode);
}

// Fills the buffer from a handle: the bytes read, 0 at the end of input (a pipe whose writer
// has gone included), or the negative errno of a failed read.
StreamKeyboard::Reader handleReader(HANDLE handle) {
  return [handle](char* buffer, std::size_t size) -> std::ptrdiff_t {
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
    if (::ReadFile(handle, buffer, wanted, &got, nullptr)) return got;
    const DWORD error = ::GetLastError();
    return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0 : -errnoFor(error);
  };
}

// Writes all of the bytes; output that has gone away ends the program quietly, with status 1.
void writeAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    if (!::WriteFile(handle, bytes.data(), size, &written, nullptr) || written == 0)
      throw ProgramExit{1};
    bytes.remove_prefix(written);
  }
}

// Ctrl+C and Ctrl+Break while a line is read on the console in its own line mode.
std::atomic<bool> breakPressed{false};

BOOL WINAPI onLineControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  breakPressed = true;
  return TRUE;
}

// Lines typed on the console in its own line mode, with its echo and editing, in UTF-16 and
// handed on as UTF-8 whatever the console's code page; Ctrl+C cuts the read short as the break.
StreamKeyboard::Reader consoleLineReader(HANDLE input) {
  auto held = std::make_shared<std::string>();
  return [input, held](char* buffer, std::size_t size) -> std::ptrdiff_t {
    if (held->empty()) {
      wchar_t wide[1024];
      DWORD got = 0;
      const BOOL read = ::ReadConsoleW(input, wide, 1024, &got, nullptr);
      // The control handler runs on a thread of its own: give it a moment to be seen.
      if (!read || got == 0) ::Sleep(50);
      if (breakPressed.exchange(false)) return StreamKeyboard::kBreak;
      if (!read) return -errnoFor(::GetLastError());
      if (got == 0) return 0;
      *held = narrow(std::wstring_view(wide, got));
    }
    const std::size_t n = std::min(size, held->size());
    held->copy(buffer, n);
    held->erase(0, n);
    return static_cast<std::ptrdiff_t>(n);
  };
}

// UTF-8 lines written to the console in UTF-16, whatever its code page.
void writeToConsole(HANDLE output, std::string_view utf8) {
  const std::wstring wide = widen(utf8).value_or(L"?");
  for (std::wstring_view rest = wide; !rest.empty();) {
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1 << 16));
    if (!::WriteConsoleW(output, rest.data(), size, &written, nullptr) || written == 0)
      throw ProgramExit{1};
    rest.remove_prefix(written);
  }
}

// Read out line by line: the console left in its own line mode with its echo, or redirected
// streams, the lines written as they are.
int runInLines(const PlayDialogue& play, HANDLE input, bool keysFromConsole, HANDLE output,
               bool screenOnConsole, SheetFileSystem& files) {
  const bool interactive = keysFromConsole && screenOnConsole;
  // The console's input mode as found, given back on the way out.
  struct LineMode {
    HANDLE input;
    DWORD mode = 0;
    bool set = false;
    ~LineMode() {
      if (!set) return;
      ::SetConsoleCtrlHandler(onLineControl, FALSE);
      ::SetConsoleMode(input, mode);
    }
  } lineMode{input};
  if (keysFromConsole && ::GetConsoleMode(input, &lineMode.mode)) {
    ::SetConsoleMode(
        input, lineMode.mode | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
    ::SetConsoleCtrlHandler(onLineControl, TRUE);
    lineMode.set = true;
  }
  StreamKeyboard keyboard(keysFromConsole ? consoleLineReader(input) : handleReader(input));
  AccessibleDisplay display(
      [output, screenOnConsole](std::string_view bytes) {
        if (screenOnConsole)
          writeToConsole(output, bytes);
        else
          writeAll(output, bytes);
      },
      interactive);
  return play(keyboard, display, interactive, files);
}

}  // namespace

int runOnConsole(const PlayDialogue& play, bool accessible) {
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  const bool keysFromConsole = isConsole(input);
  const bool screenOnConsole = isConsole(output);
  const bool interactive = keysFromConsole && screenOnConsole;
  WindowsFileSystem files;
  auto transcriptSink = [output](std::string_view bytes) { writeAll(output, bytes); };
  if (accessible) return runInLines(play, input, keysFromConsole, output, screenOnConsole, files);

  if (!keysFromConsole && !screenOnConsole) {
    StreamKeyboard keyboard(handleReader(input));
    TranscriptDisplay display(transcriptSink);
    return play(keyboard, display, interactive, files);
  }

  ConsoleSession session(input, keysFromConsole, output, screenOnConsole);
  std::optional<CellDisplay> consoleDisplay;
  std::optional<TranscriptDisplay> transcript;
  Display* display;
  if (screenOnConsole) {
    consoleDisplay.emplace(session);
    consoleDisplay->onBeforePresent([&session] { return session.smallWindowColumns(); });
    session.attach(*consoleDisplay);
    display = &*consoleDisplay;
  } else {
    transcript.emplace(transcriptSink);
    display = &*transcript;
  }

  int status;
  if (keysFromConsole) {
    ConsoleKeyboard keyboard(
        input,
        [&consoleDisplay, &session] {
          if (!consoleDisplay) return true;
          consoleDisplay->repaint();
          consoleDisplay->refresh();
          return session.smallWindowColumns() == 0;
        },
        !consoleDisplay || session.smallWindowColumns() == 0);
    status = play(keyboard, *display, interactive, files);
  } else {
    StreamKeyboard keyboard(handleReader(input));
    status = play(keyboard, *display, interactive, files);
  }
  session.restore();
  return status;
}

}  // namespace nocturne
