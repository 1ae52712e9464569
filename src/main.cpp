// nocturne: the console character generator. Replies come from the keyboard or, redirected,
// one per line from standard input; the screen goes to the terminal or, redirected, as a
// transcript to standard output.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string_view>

#include "console/program_exit.h"
#include "console/stream_keyboard.h"
#include "console/transcript.h"
#include "flow/creation_flow.h"

namespace {

// Writes all of the bytes to a descriptor; a closed pipe or a lost terminal ends the program
// quietly, with status 1, since the output it was meant to show is gone.
void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw nocturne::ProgramExit{1};
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

int main() {
  std::signal(SIGPIPE, SIG_IGN);
  const bool interactive = ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
  nocturne::StreamKeyboard keyboard(nocturne::fileReader(STDIN_FILENO));
  nocturne::TranscriptDisplay display(
      [](std::string_view bytes) { writeAll(STDOUT_FILENO, bytes); });
  return nocturne::runProgram(keyboard, display, interactive);
}
