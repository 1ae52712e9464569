// Which keyboard and display the dialogue gets for each kind of standard input and output, run
// in the test's own process on pipes and on a pseudo-terminal.
#include "terminal/terminal_main.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "console/stream_keyboard.h"
#include "console/transcript.h"
#include "support/pty.h"
#include "terminal/line_keyboard.h"
#include "terminal/terminal_display.h"
#include "terminal/terminal_keyboard.h"

namespace nocturne {
namespace {

TEST(TerminalMode, ChosenFromTheDescriptorsAndTheProfile) {
  const TerminalProfile xterm = TerminalProfile::from("xterm", nullptr);
  const TerminalProfile dumb = TerminalProfile::from("dumb", nullptr);
  const struct {
    bool keys, screen;
    const TerminalProfile& profile;
    TerminalMode mode;
  } cases[] = {
      {false, false, xterm, TerminalMode::redirected},
      {false, false, dumb, TerminalMode::redirected},
      {true, true, xterm, TerminalMode::screen},
      {true, false, xterm, TerminalMode::screen},
      {false, true, xterm, TerminalMode::screen},
      {true, true, dumb, TerminalMode::lines},
      {true, false, dumb, TerminalMode::lines},
      {false, true, dumb, TerminalMode::lines},
  };
  for (const auto& c : cases)
    EXPECT_EQ(chooseTerminalMode(c.keys, c.screen, c.profile), c.mode)
        << c.keys << c.screen << c.profile.addressable();
}

// A pipe whose ends are closed with the test.
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(ends), 0); }
  ~Pipe() { ::close(ends[0]), ::close(ends[1]); }
  int ends[2] = {-1, -1};
};

// TERM for the length of a test, given back after it.
class ScopedTerm {
 public:
  explicit ScopedTerm(const char* value) {
    if (const char* old = std::getenv("TERM")) before_ = old;
    ::setenv("TERM", value, 1);
  }
  ~ScopedTerm() {
    if (before_)
      ::setenv("TERM", before_->c_str(), 1);
    else
      ::unsetenv("TERM");
  }

 private:
  std::optional<std::string> before_;
};

struct Played {
  const std::type_info* keyboard = nullptr;
  const std::type_info* display = nullptr;
  bool interactive = false;
};

// Runs a dialogue that only notes what it was given, and ends with status 7.
Played play(TerminalStreams streams) {
  Played played;
  const int status = runOnTerminal(
      [&played](Keyboard& keyboard, Display& display, bool interactive, SheetFileSystem&) {
        played = {&typeid(keyboard), &typeid(display), interactive};
        return 7;
      },
      streams);
  EXPECT_EQ(status, 7);
  return played;
}

TEST(RunOnTerminal, EachKindOfStreamGetsItsKeyboardAndDisplay) {
  Pipe keys, screen;
  testing::Pty pty;
  ASSERT_TRUE(pty.ready());
  const int terminal = pty.terminal();
  const struct {
    const char* term;
    int input, output;
    const std::type_info& keyboard;
    const std::type_info& display;
    bool interactive;
  } cases[] = {
      // Redirected: whatever TERM says.
      {"xterm", keys.ends[0], screen.ends[1], typeid(StreamKeyboard), typeid(TranscriptDisplay),
       false},
      {"dumb", keys.ends[0], screen.ends[1], typeid(StreamKeyboard), typeid(TranscriptDisplay),
       false},
      // On the terminal, drawn by cursor addressing; either side redirected.
      {"xterm", terminal, terminal, typeid(TerminalKeyboard), typeid(TerminalDisplay), true},
      {"xterm", terminal, screen.ends[1], typeid(TerminalKeyboard), typeid(TranscriptDisplay),
       false},
      {"xterm", keys.ends[0], terminal, typeid(StreamKeyboard), typeid(TerminalDisplay), false},
      // A terminal without cursor addressing: line by line, the keys in its cooked mode.
      {"dumb", terminal, terminal, typeid(LineKeyboard), typeid(TranscriptDisplay), true},
      {"dumb", terminal, screen.ends[1], typeid(LineKeyboard), typeid(TranscriptDisplay), false},
      {"dumb", keys.ends[0], terminal, typeid(StreamKeyboard), typeid(TranscriptDisplay), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.term) + (c.input == terminal ? " keys on the terminal" : "") +
                 (c.output == terminal ? " screen on the terminal" : ""));
    ScopedTerm term(c.term);
    const Played played = play({c.input, c.output});
    ASSERT_NE(played.keyboard, nullptr);
    EXPECT_EQ(*played.keyboard, c.keyboard) << played.keyboard->name();
    EXPECT_EQ(*played.display, c.display) << played.display->name();
    EXPECT_EQ(played.interactive, c.interactive);
    pty.drain(std::chrono::milliseconds(0));
  }
}

// The terminal's settings are as they were once the dialogue has been played in raw mode.
TEST(RunOnTerminal, GivesTheTerminalsSettingsBack) {
  testing::Pty pty;
  ASSERT_TRUE(pty.ready());
  ScopedTerm term("xterm");
  const termios before = pty.settings();
  bool raw = false;
  runOnTerminal(
      [&](Keyboard&, Display&, bool, SheetFileSystem&) {
        raw = (pty.settings().c_lflag & ICANON) == 0;
        return 0;
      },
      {pty.terminal(), pty.terminal()});
  EXPECT_TRUE(raw);
  EXPECT_TRUE(testing::sameSettings(pty.settings(), before));
}

}  // namespace
}  // namespace nocturne
