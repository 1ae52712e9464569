// The program on the Windows console, or redirected. Redirected input and output are read and
// written as bytes through their handles (binary, as on POSIX), so the transcript and the
// replies are the same bytes on both systems.
#include "windows/console_main.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "console/cell_display.h"
#include "console/program_exit.h"
#include "console/stream_keyboard.h"
#include "console/transcript.h"
#include "windows/console_keyboard.h"
#include "windows/console_session.h"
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

}  // namespace

int runOnConsole(const PlayDialogue& play) {
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  const bool keysFromConsole = isConsole(input);
  const bool screenOnConsole = isConsole(output);
  const bool interactive = keysFromConsole && screenOnConsole;
  WindowsFileSystem files;
  auto transcriptSink = [output](std::string_view bytes) { writeAll(output, bytes); };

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
