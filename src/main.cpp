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
  return commandLine.finish(runOnConsole(
      [&commandLine](Keyboard& keyboard, Display& display, bool interactive,
                     SheetFileSystem& files) {
        return commandLine.playDialogue(keyboard, display, interactive, files);
      },
      commandLine.accessible()));
}
#elif defined(__EMSCRIPTEN__)
// The browser edition: the page calls nocturne_run with the arguments its address gives, one a
// line, and again for each further character; it returns the exit status.
#include <emscripten.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "web/page_main.h"

extern "C" EMSCRIPTEN_KEEPALIVE int nocturne_run(const char* argumentLines) {
  using namespace nocturne;
  // emscripten starts with every permission masked, so a saved file could not be read back.
  ::umask(022);
  std::vector<std::string> arguments{"nocturne"};
  for (std::string_view rest = argumentLines; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    arguments.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  cli::CommandLine commandLine(static_cast<int>(arguments.size()), argv.data());
  if (const std::optional<int> status = commandLine.runWithoutDialogue()) return *status;
  return commandLine.finish(runInPage([&commandLine](Keyboard& keyboard, Display& display,
                                                     bool interactive, SheetFileSystem& files) {
    return commandLine.playDialogue(keyboard, display, interactive, files);
  }));
}
#else
#include <csignal>
#include <optional>

#include "cli/command_line.h"
#include "terminal/terminal_main.h"

int main(int argc, char** argv) {
  using namespace nocturne;
  std::signal(SIGPIPE, SIG_IGN);
  // Past the file size limit a write fails with EFBIG, which the save reports as a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  // Options: --help, --version, a bad option and --random end here; the rest shape the dialogue.
  cli::CommandLine commandLine(argc, argv);
  if (const std::optional<int> status = commandLine.runWithoutDialogue()) return *status;
  return commandLine.finish(runOnTerminal(
      [&commandLine](Keyboard& keyboard, Display& display, bool interactive,
                     SheetFileSystem& files) {
        return commandLine.playDialogue(keyboard, display, interactive, files);
      },
      {}, commandLine.accessible()));
}
#endif
