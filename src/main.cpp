// nocturne: the console character generator. Replies come from the keyboard or, redirected,
// one per line from standard input; the screen goes to the terminal or, redirected, as a
// transcript to standard output.
#ifdef _WIN32
// The Windows edition: the same command line, its arguments read as UTF-8; the console layer
// runs the dialogue.
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "windows/arguments.h"
#include "windows/console_main.h"

int main() {
  using namespace nocturne;
  const std::vector<std::string> arguments = commandLineArguments();
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  cli::CommandLine commandLine(static_cast<int>(arguments.size()), argv.data());
  if (const std::optional<int> status = commandLine.runWithoutDialogue()) return *status;
  return commandLine.finish(runOnConsole([&commandLine](Keyboard& keyboard, Display& display,
                                                        bool interactive, SheetFileSystem& files) {
    return commandLine.playDialogue(keyboard, display, interactive, files);
  }));
}
#else
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string_view>

#include "cli/command_line.h"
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

namespace {

// The statically linked program reaches no character set but UTF-8 (and ASCII in its place):
// its C library cannot load the system's iconv modules.
#ifdef NOCTURNE_STATIC_PROGRAM
constexpr auto kConversions = nocturne::CharacterSet::Conversions::none;
#else
constexpr auto kConversions = nocturne::CharacterSet::Conversions::iconv;
#endif

// Writes all of the bytes to a descriptor; a closed pipe or a lost terminal ends the program
// quietly, with status 1, since the output it was meant to show is gone.
void writeAll(int fd, std::string_view bytes) {
  if (nocturne::io::writeAll(fd, bytes) != 0) throw nocturne::ProgramExit{1};
}

}  // namespace

int main(int argc, char** argv) {
  using namespace nocturne;
  std::signal(SIGPIPE, SIG_IGN);
  // Past the file size limit a write fails with EFBIG, which the save reports as a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  // Options: --help, --version, a bad option and --random end here; the rest shape the dialogue.
  cli::CommandLine commandLine(argc, argv);
  if (const std::optional<int> status = commandLine.runWithoutDialogue()) return *status;
  const bool keysFromTerminal = ::isatty(STDIN_FILENO);
  const bool screenOnTerminal = ::isatty(STDOUT_FILENO);
  const bool interactive = keysFromTerminal && screenOnTerminal;
  PosixFileSystem files;

  if (!keysFromTerminal && !screenOnTerminal) {
#ifdef F_SETPIPE_SZ
    // Into a pipe: room for several pieces of the transcript, so that its reader takes one
    // while the next is made instead of each side waiting for the other.
    ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
#endif
    StreamKeyboard keyboard(fileReader(STDIN_FILENO));
    TranscriptDisplay display([](std::string_view bytes) { writeAll(STDOUT_FILENO, bytes); });
    return commandLine.finish(commandLine.playDialogue(keyboard, display, interactive, files));
  }

  // What the environment says of the terminal, and its character set: what the screen is drawn
  // in and typed characters come in.
  const TerminalProfile profile = TerminalProfile::fromEnvironment();
  const CharacterSet characterSet = CharacterSet::fromLocale(kConversions);

  // A terminal without cursor addressing (TERM=dumb): line by line, as redirected, in the
  // terminal's own cooked mode; a reply the terminal has shown as it was typed is not written
  // again.
  if (!profile.addressable()) {
    std::optional<LineKeyboard> lines;
    std::optional<StreamKeyboard> stream;
    Keyboard& keyboard = keysFromTerminal
                             ? static_cast<Keyboard&>(lines.emplace(STDIN_FILENO, characterSet))
                             : stream.emplace(fileReader(STDIN_FILENO));
    TranscriptDisplay display(
        [&characterSet, screenOnTerminal](std::string_view bytes) {
          if (screenOnTerminal && !characterSet.isUtf8())
            writeAll(STDOUT_FILENO, characterSet.fromUtf8(bytes));
          else
            writeAll(STDOUT_FILENO, bytes);
        },
        interactive);
    return commandLine.finish(commandLine.playDialogue(keyboard, display, interactive, files));
  }

  TerminalSession session(STDIN_FILENO, keysFromTerminal, STDOUT_FILENO, screenOnTerminal);
  FdSink sink(STDOUT_FILENO);
  std::optional<TerminalDisplay> terminalDisplay;
  std::optional<TranscriptDisplay> transcript;
  Display* display;
  if (screenOnTerminal) {
    terminalDisplay.emplace(sink, profile);
    terminalDisplay->setCharacterSet(characterSet);
    session.attach(*terminalDisplay);
    display = &*terminalDisplay;
  } else {
    transcript.emplace([](std::string_view bytes) { writeAll(STDOUT_FILENO, bytes); });
    display = &*transcript;
  }

  int status;
  if (keysFromTerminal) {
    TerminalKeyboard keyboard(
        STDIN_FILENO, session,
        [&terminalDisplay] {
          if (!terminalDisplay) return;
          terminalDisplay->repaint();
          terminalDisplay->refresh();
        },
        characterSet);
    status = commandLine.playDialogue(keyboard, *display, interactive, files);
  } else {
    StreamKeyboard keyboard(fileReader(STDIN_FILENO));
    status = commandLine.playDialogue(keyboard, *display, interactive, files);
  }
  session.restore();
  return commandLine.finish(status);
}
#endif
