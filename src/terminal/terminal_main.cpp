// The program on a POSIX terminal, or redirected: the keyboard and display for each case.
#include "terminal/terminal_main.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string_view>

#include "console/accessible_display.h"
#include "console/fd_io.h"
#include "console/program_exit.h"
#include "console/stream_keyboard.h"
#include "console/transcript.h"
#include "terminal/character_set.h"
#include "terminal/line_keyboard.h"
#include "terminal/posix_file_system.h"
#include "terminal/terminal_display.h"
#include "terminal/terminal_keyboard.h"
#include "terminal/terminal_session.h"

namespace nocturne {
namespace {

// The statically linked program reaches no character set but UTF-8 (and ASCII in its place):
// its C library cannot load the system's iconv modules.
#ifdef NOCTURNE_STATIC_PROGRAM
constexpr auto kConversions = CharacterSet::Conversions::none;
#else
constexpr auto kConversions = CharacterSet::Conversions::iconv;
#endif

// Writes all of the bytes to a descriptor; a closed pipe or a lost terminal ends the program
// quietly, with status 1, since the output it was meant to show is gone.
void writeAll(int fd, std::string_view bytes) {
  if (io::writeAll(fd, bytes) != 0) throw ProgramExit{1};
}

// Replies as lines, the screen as a transcript.
int runRedirected(const PlayDialogue& play, TerminalStreams streams, SheetFileSystem& files) {
#ifdef F_SETPIPE_SZ
  // Into a pipe: room for several pieces of the transcript, so that its reader takes one while
  // the next is made instead of each side waiting for the other.
  ::fcntl(streams.output, F_SETPIPE_SZ, 1 << 20);
#endif
  StreamKeyboard keyboard(fileReader(streams.input));
  // Nothing reads the screen's cells: the transcript is written as the dialogue goes.
  TranscriptDisplay display(
      [out = streams.output](std::string_view bytes) { writeAll(out, bytes); }, false,
      TranscriptDisplay::Cells::notKept);
  return play(keyboard, display, false, files);
}

// Line by line on a terminal without cursor addressing, or in the accessible mode, in the
// terminal's own cooked mode (its settings never touched); a reply the terminal has shown as
// it was typed is not written again.
int runInLines(const PlayDialogue& play, TerminalStreams streams, bool keysFromTerminal,
               bool screenOnTerminal, const CharacterSet& characterSet, SheetFileSystem& files,
               bool accessible) {
  const bool interactive = keysFromTerminal && screenOnTerminal;
  std::optional<LineKeyboard> lines;
  std::optional<StreamKeyboard> stream;
  Keyboard& keyboard = keysFromTerminal
                           ? static_cast<Keyboard&>(lines.emplace(streams.input, characterSet))
                           : stream.emplace(fileReader(streams.input));
  auto sink = [&characterSet, screenOnTerminal, out = streams.output](std::string_view bytes) {
    if (screenOnTerminal && !characterSet.isUtf8())
      writeAll(out, characterSet.fromUtf8(bytes));
    else
      writeAll(out, bytes);
  };
  if (accessible) {
    AccessibleDisplay display(sink, interactive);
    return play(keyboard, display, interactive, files);
  }
  TranscriptDisplay display(sink, interactive);
  return play(keyboard, display, interactive, files);
}

// Both descriptors are the one terminal device.
bool sameTerminal(int a, int b) {
  struct stat sa {
  }, sb{};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_rdev == sb.st_rdev;
}

// The screen drawn by cursor addressing on the terminal, keys read from it in raw mode; either
// side may be redirected instead.
int runOnScreen(const PlayDialogue& play, TerminalStreams streams, bool keysFromTerminal,
                bool screenOnTerminal, const TerminalProfile& profile,
                const CharacterSet& characterSet, SheetFileSystem& files) {
  const bool interactive = keysFromTerminal && screenOnTerminal;
  TerminalSession session(streams.input, keysFromTerminal, streams.output, screenOnTerminal);
  FdSink sink(streams.output);
  std::optional<TerminalDisplay> terminalDisplay;
  std::optional<TranscriptDisplay> transcript;
  Display* display;
  if (screenOnTerminal) {
    terminalDisplay.emplace(sink, profile);
    terminalDisplay->setCharacterSet(characterSet);
    session.attach(*terminalDisplay);
    display = &*terminalDisplay;
  } else {
    transcript.emplace([out = streams.output](std::string_view bytes) { writeAll(out, bytes); });
    display = &*transcript;
  }

  int status;
  if (keysFromTerminal) {
    TerminalKeyboard keyboard(
        streams.input, session,
        [&terminalDisplay] {
          if (!terminalDisplay) return;
          terminalDisplay->repaint();
          terminalDisplay->refresh();
        },
        characterSet);
    // The terminal's answers come back on the keys' side: only where that is the terminal
    // drawn on is it asked what it repeats.
    if (terminalDisplay && sameTerminal(streams.input, streams.output)) {
      terminalDisplay->probeRepeats();
      keyboard.onPositionReport([&terminalDisplay](int row, int column) {
        terminalDisplay->positionReported(row, column);
      });
    }
    status = play(keyboard, *display, interactive, files);
  } else {
    StreamKeyboard keyboard(fileReader(streams.input));
    status = play(keyboard, *display, interactive, files);
  }
  session.restore();
  return status;
}

}  // namespace

TerminalMode chooseTerminalMode(bool keysFromTerminal, bool screenOnTerminal,
                                const TerminalProfile& profile, bool accessible) {
  if (accessible) return TerminalMode::accessible;
  if (!keysFromTerminal && !screenOnTerminal) return TerminalMode::redirected;
  if (!profile.addressable()) return TerminalMode::lines;
  return TerminalMode::screen;
}

int runOnTerminal(const PlayDialogue& play, TerminalStreams streams, bool accessible) {
  const bool keysFromTerminal = ::isatty(streams.input);
  const bool screenOnTerminal = ::isatty(streams.output);
  PosixFileSystem files(kConversions);
  // Redirected both ways, the terminal's environment does not matter and is not read.
  if (!keysFromTerminal && !screenOnTerminal) {
    if (accessible) return runInLines(play, streams, false, false, CharacterSet(), files, true);
    return runRedirected(play, streams, files);
  }

  // What the environment says of the terminal, and its character set: what the screen is drawn
  // in and typed characters come in.
  const TerminalProfile profile = TerminalProfile::fromEnvironment();
  const CharacterSet characterSet = CharacterSet::fromLocale(kConversions);
  switch (chooseTerminalMode(keysFromTerminal, screenOnTerminal, profile, accessible)) {
    case TerminalMode::redirected:
      return runRedirected(play, streams, files);
    case TerminalMode::lines:
    case TerminalMode::accessible:
      return runInLines(play, streams, keysFromTerminal, screenOnTerminal, characterSet, files,
                        accessible);
    case TerminalMode::screen:
      break;
  }
  return runOnScreen(play, streams, keysFromTerminal, screenOnTerminal, profile, characterSet,
                     files);
}

}  // namespace nocturne
