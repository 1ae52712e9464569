// The accessible mode on a terminal that can address its cursor: still line by line in the
// terminal's own cooked mode, its echo showing the replies, Ctrl+C the break, and not one
// control sequence written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "console/accessible_display.h"
#include "console/stream_keyboard.h"
#include "support/pty.h"
#include "support/run_program.h"
#include "terminal/line_keyboard.h"
#include "terminal/terminal_main.h"

namespace nocturne {
namespace {

using namespace std::chrono_literals;
using testing::Pty;
using testing::readFile;
using testing::sameSettings;
using testing::TempFolder;
using testing::Tmux;

// The terminal's output with its CR LF back to LF and without the empty lines that the echo
// of an Enter at a key wait leaves.
std::string shown(const std::string& output) {
  std::string text;
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (output.compare(i, 2, "\r\n") == 0) continue;
    if (output[i] == '\n' && (text.empty() || text.back() == '\n')) continue;
    text += output[i];
  }
  return text;
}

TEST(AccessibleMode, ChosenWhateverTheStreamsAndTheProfile) {
  for (const char* term : {"xterm", "dumb"})
    for (const bool keys : {false, true})
      for (const bool screen : {false, true})
        EXPECT_EQ(chooseTerminalMode(keys, screen, TerminalProfile::from(term, nullptr), true),
                  TerminalMode::accessible);
}

struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(ends), 0); }
  ~Pipe() { ::close(ends[0]), ::close(ends[1]); }
  int ends[2] = {-1, -1};
};

// In the test's own process: the keys a line at a time (from the terminal in its cooked mode)
// and the line-by-line display, for every kind of stream.
TEST(AccessibleMode, EveryStreamGetsLinesAndTheSpokenDisplay) {
  Pipe keys, screen;
  Pty pty;
  ASSERT_TRUE(pty.ready());
  const int terminal = pty.terminal();
  const termios before = pty.settings();
  const struct {
    int input, output;
    const std::type_info& keyboard;
    bool interactive;
  } cases[] = {
      {keys.ends[0], screen.ends[1], typeid(StreamKeyboard), false},
      {terminal, terminal, typeid(LineKeyboard), true},
      {terminal, screen.ends[1], typeid(LineKeyboard), false},
      {keys.ends[0], terminal, typeid(StreamKeyboard), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.input == terminal ? "keys on the terminal " : "") +
                 (c.output == terminal ? "screen on the terminal" : ""));
    const std::type_info* keyboard = nullptr;
    const std::type_info* display = nullptr;
    bool interactive = false, cooked = false;
    runOnTerminal(
        [&](Keyboard& k, Display& d, bool i, SheetFileSystem&) {
          keyboard = &typeid(k), display = &typeid(d), interactive = i;
          cooked = sameSettings(pty.settings(), before);
          return 0;
        },
        {c.input, c.output}, true);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(*keyboard, c.keyboard) << keyboard->name();
    EXPECT_EQ(*display, typeid(AccessibleDisplay)) << display->name();
    EXPECT_EQ(interactive, c.interactive);
    EXPECT_TRUE(cooked);
    pty.drain(0ms);
  }
}

// A whole run typed on a terminal that could be drawn on: what it shows is the redirected
// run's lines, the replies the terminal's own echo; the settings are never touched.
TEST(AccessibleMode, AWholeRunOnTheTerminalIsTheRedirectedLines) {
  TempFolder folder;
  std::vector<std::string> replies;
  std::istringstream all(
      readFile(std::filesystem::path(NOCTURNE_TEST_DATA) / "full_runs" / "malkavian.replies"));
  for (std::string line; std::getline(all, line);) replies.push_back(line);
  replies[replies.size() - 2] = (folder.path / "typed").string() + "/";  // the save's folder
  std::filesystem::create_directory(folder.path / "typed");
  std::string lines;
  for (const std::string& reply : replies) lines += reply + "\n";
  const std::string expected = testing::runProgram(lines, folder.path, {"--accessible"}).transcript;
  const std::filesystem::path saved = folder.path / "typed" / "char1.txt";
  std::filesystem::remove(saved);

  Pty term;
  ASSERT_TRUE(term.ready());
  const termios before = term.settings();
  ASSERT_TRUE(term.start({"TERM=xterm-256color", "ACCESSIBLE=1"}));
  std::size_t seen = 0;
  for (const std::string& reply : replies) {
    // Typed once the question (or the key prompt) is out, as a user does.
    ASSERT_TRUE(Tmux::eventually([&] {
      term.drain(10ms);
      const std::string now = shown(term.output);
      return term.output.size() > seen && (now.ends_with("? ") || now.ends_with("CONTINUE\n"));
    })) << shown(term.output);
    EXPECT_TRUE(sameSettings(term.settings(), before));
    seen = term.output.size();
    term.type(reply + "\r");
  }
  EXPECT_EQ(term.waitForExit(), 0);
  // On the terminal, standard error says where the sheet went.
  EXPECT_EQ(shown(term.output),
            expected + "nocturne: the sheet is saved in '" + saved.string() + "'\n");
  EXPECT_EQ(term.output.find('\x1b'), std::string::npos);
  EXPECT_TRUE(sameSettings(term.settings(), before));
  EXPECT_EQ(readFile(saved), readFile(std::filesystem::path(NOCTURNE_TEST_DATA) / "full_runs" /
                                      "malkavian.sheet.txt"));
}

// Ctrl+C reaches the program as the terminal's SIGINT: the break, then the key prompt.
TEST(AccessibleMode, CtrlCIsTheBreak) {
  Pty term;
  ASSERT_TRUE(term.ready());
  const termios before = term.settings();
  ASSERT_TRUE(term.start({"TERM=xterm", "ACCESSIBLE=1"}));
  ASSERT_TRUE(term.readUntil("name? "));
  term.type("Vl");
  ASSERT_TRUE(term.readUntil("Vl"));
  term.type("\x03");
  ASSERT_TRUE(term.readUntil("Hit any key to return to system"));
  EXPECT_NE(shown(term.output).find("*Break*\nHit any key to return to system"), std::string::npos)
      << shown(term.output);
  EXPECT_EQ(term.waitForExit("\x03"), 0);
  EXPECT_EQ(term.output.find('\x1b'), std::string::npos);
  EXPECT_TRUE(sameSettings(term.settings(), before));
}

}  // namespace
}  // namespace nocturne
