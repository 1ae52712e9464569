// The program on a pseudo-terminal of the test's own, for what only exact bytes and exact
// timing show: a key split in transit, the modes and cursor shapes sent, and a terminal without
// cursor addressing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "console/keyboard.h"
#include "support/dialogue_keys.h"
#include "support/pty.h"

namespace {

using namespace std::chrono_literals;
using nocturne::testing::Pty;
using nocturne::testing::readFile;
using nocturne::testing::sameSettings;
using nocturne::testing::TempFolder;
using nocturne::testing::Tmux;

// "ab", then Left split after its Esc, then X: a Left makes "aX"; a lone Esc erases the reply
// and "[D" is typed. The transcript goes to a file so that the reply can be read back exactly.
TEST(OwnTerminal, CursorKeySplitInTransitWithinTheEscapeWait) {
  const struct {
    const char* escdelay;
    std::chrono::milliseconds gap;
    std::string reply;
  } cases[] = {
      {"ESCDELAY", 60ms, "aX"},        // unset: the default wait outlasts a 60 ms split
      {"ESCDELAY=20", 150ms, "[DX"},   // a shorter wait
      {"ESCDELAY=1000", 400ms, "aX"},  // a longer one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.escdelay);
    std::string transcript;
    // A test machine that oversleeps the short gap by 30 ms and more proves nothing: again.
    for (int attempt = 0; attempt < 5; ++attempt) {
      TempFolder folder;
      const auto file = folder.path / "transcript";
      Pty term;
      ASSERT_TRUE(term.ready());
      ASSERT_TRUE(term.start({c.escdelay}, file.string()));
      ASSERT_TRUE(Tmux::eventually([&] { return readFile(file).ends_with("name? "); }));
      term.type("ab");
      const auto start = std::chrono::steady_clock::now();
      term.type("\x1B");
      std::this_thread::sleep_for(c.gap);
      term.type("[D");
      const auto gap = std::chrono::steady_clock::now() - start;
      term.type("X\r");
      ASSERT_TRUE(Tmux::eventually([&] {
        transcript = readFile(file);
        return transcript.find("Who is the player?") != std::string::npos;
      })) << transcript;
      if (c.gap > 100ms || gap < c.gap + 30ms) break;
    }
    EXPECT_NE(transcript.find("name? " + c.reply + "\n"), std::string::npos) << transcript;
  }
}

constexpr std::string_view kEnterModes = "\x1B[?1h\x1B=\x1B[?1000;1002;1003;1006;1015l";
constexpr std::string_view kLeaveModes = "\x1B[?1l\x1B>";
constexpr std::string_view kXtermAlt = "\x1B[?1036s\x1B[?1036h";  // xterm alone
constexpr std::string_view kXtermAltBack = "\x1B[?1036r";

// Through a reply and the break, as the terminal sees it: the modes set before anything is
// drawn and undone in the exit bytes; a cursor shape only when Insert was pressed, each
// terminal's own; no colour at all under NO_COLOR; the settings as found.
TEST(OwnTerminal, ModesCursorShapesAndColoursOnTheWire) {
  const struct {
    std::vector<std::string> environment;
    std::string keys;
    std::string shape, reset;  // empty: no shape sequence at all
  } cases[] = {
      {{"TERM=xterm-256color"}, "abc", "", ""},
      {{"TERM=xterm-256color"}, "a\x1B[2~bc", "\x1B[6 q", "\x1B[0 q"},
      {{"TERM=linux"}, "a\x1B[2~bc", "\x1B[?4c", "\x1B[?0c"},
      {{"TERM=tmux-256color", "NO_COLOR=1"}, "a\x1B[2~bc", "\x1B[6 q", "\x1B[0 q"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.environment) + ::testing::PrintToString(c.keys));
    Pty term;
    ASSERT_TRUE(term.ready());
    const termios before = term.settings();
    ASSERT_TRUE(term.start(c.environment));
    ASSERT_TRUE(term.readUntil("name? "));
    term.type(c.keys);
    term.type("\x03");
    ASSERT_TRUE(term.readUntil("Hit any key to return to system"));
    EXPECT_EQ(term.waitForExit("x"), 0);
    EXPECT_TRUE(sameSettings(term.settings(), before));

    const std::string& out = term.output;
    const bool xterm = c.environment[0].starts_with("TERM=xterm");
    const std::string enter = std::string(kEnterModes) + std::string(xterm ? kXtermAlt : "");
    const std::string leaveModes =
        std::string(xterm ? kXtermAltBack : "") + std::string(kLeaveModes);
    EXPECT_TRUE(out.starts_with(enter + "\x1B[0")) << ::testing::PrintToString(out.substr(0, 80));
    EXPECT_EQ(out.find("1036") != std::string::npos, xterm);
    const auto leave = out.rfind(leaveModes);
    ASSERT_NE(leave, std::string::npos);
    EXPECT_GT(leave, out.rfind("Hit any key"));
    const bool shapes = out.find(" q") != std::string::npos ||
                        out.find("\x1B[?0c") != std::string::npos ||
                        out.find("\x1B[?4c") != std::string::npos;
    if (c.shape.empty()) {
      EXPECT_FALSE(shapes) << ::testing::PrintToString(out);
    } else {
      EXPECT_NE(out.find(c.shape), std::string::npos);
      EXPECT_GT(out.rfind(c.reset), leave);  // in the exit bytes
    }
    // Under NO_COLOR the only SGR is the reset of every attribute.
    const bool colours = c.environment.size() < 2;
    bool onlyResets = true;
    for (std::size_t at = out.find("\x1B["); at != std::string::npos;
         at = out.find("\x1B[", at + 1)) {
      const std::size_t end = out.find_first_not_of("0123456789;", at + 2);
      if (end != std::string::npos && out[end] == 'm')
        onlyResets = onlyResets && end == at + 3 && out[at + 2] == '0';
    }
    EXPECT_EQ(onlyResets, !colours);
  }
}

// What the terminal shows, with the line feeds its output processing sends as CR LF back to LF.
std::string shown(const std::string& output) {
  std::string text;
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (output.compare(i, 2, "\r\n") == 0) continue;
    text += output[i];
  }
  return text;
}

// TERM=dumb: the transcript of redirected output, on the terminal, where the terminal's own
// echo shows each reply (not written again); the terminal stays in its cooked mode throughout.
TEST(OwnTerminal, DumbTerminalShowsTheTranscriptWithTheEchoedReplies) {
  const std::vector<std::string> replies = {"Vlad", "", "", "x", "", "", "n"};
  TempFolder folder;
  std::string lines;
  for (const auto& r : replies) lines += r + "\n";
  const std::string transcript = nocturne::testing::runProgram(lines, folder.path).transcript;
  // Up to the question asked again after the N.
  const std::string expected = transcript.substr(0, transcript.rfind("name? ") + 6);

  Pty term;
  ASSERT_TRUE(term.ready());
  const termios before = term.settings();
  ASSERT_TRUE(term.start({"TERM=dumb"}));
  std::size_t seen = 0;
  auto nextQuestion = [&] {
    return Tmux::eventually([&] {
      term.drain(10ms);
      return term.output.size() > seen && shown(term.output).ends_with("? ");
    });
  };
  for (const auto& reply : replies) {
    // Typed once the question is out, as a user does, so that the echo follows it.
    ASSERT_TRUE(nextQuestion()) << shown(term.output);
    EXPECT_TRUE(sameSettings(term.settings(), before));
    seen = term.output.size();
    term.type(reply + "\r");
  }
  ASSERT_TRUE(nextQuestion());
  EXPECT_EQ(shown(term.output), expected);
  term.type("\x04");  // the end of input
  EXPECT_NE(term.waitForExit(), -1);
  EXPECT_TRUE(sameSettings(term.settings(), before));
}

// TERM=dumb leaves Ctrl+C to the terminal, which sends SIGINT: that is the break key still,
// cutting the reply short with "*Break*" and status 0. On the terminal the key prompt follows
// (a Ctrl+C there is the key); into a file the transcript ends at "*Break*".
TEST(OwnTerminal, DumbTerminalCtrlCIsTheBreak) {
  TempFolder folder;
  const std::string transcript = nocturne::testing::runProgram("", folder.path).transcript;
  const std::string question = transcript.substr(0, transcript.find("name? ") + 6);
  for (const bool toFile : {false, true}) {
    SCOPED_TRACE(toFile ? "into a file" : "on the terminal");
    const std::string file = (folder.path / "screen.txt").string();
    Pty term;
    ASSERT_TRUE(term.ready());
    const termios before = term.settings();
    ASSERT_TRUE(term.start({"TERM=dumb"}, toFile ? file : ""));
    ASSERT_TRUE(Tmux::eventually([&] {
      term.drain(10ms);
      return (toFile ? readFile(file) : shown(term.output)).ends_with("name? ");
    }));
    term.type("Vl");
    ASSERT_TRUE(term.readUntil("Vl"));  // the terminal's echo: the line is being typed
    term.type("\x03");
    if (toFile) {
      EXPECT_EQ(term.waitForExit(), 0);
      EXPECT_EQ(readFile(file), question + "*Break*");
    } else {
      ASSERT_TRUE(term.readUntil("Hit any key to return to system"));
      EXPECT_NE(shown(term.output).find("*Break*\nHit any key to return to system"),
                std::string::npos)
          << shown(term.output);
      EXPECT_EQ(term.waitForExit("\x03"), 0);
      EXPECT_TRUE(shown(term.output).ends_with("system\n") || shown(term.output).ends_with("^C\n"))
          << shown(term.output);
    }
    EXPECT_TRUE(sameSettings(term.settings(), before));
  }
}

// A key wait takes one line, whatever it holds: "abc" turns one page, not three.
TEST(OwnTerminal, DumbTerminalKeyWaitTakesALine) {
  Pty term;
  ASSERT_TRUE(term.ready());
  ASSERT_TRUE(term.start({"TERM=dumb"}));
  ASSERT_TRUE(term.readUntil("name? "));
  term.type(nocturne::testing::keysToFirstKeyWait());
  const std::string page = "PRESS ANY KEY TO CONTINUE";
  auto pages = [&] {
    term.drain(300ms);
    std::size_t count = 0;
    for (auto at = term.output.find(page); at != std::string::npos;
         at = term.output.find(page, at + 1))
      ++count;
    return count;
  };
  ASSERT_TRUE(term.readUntil(page));
  ASSERT_EQ(pages(), 1u);
  term.type("abc\r");
  ASSERT_TRUE(Tmux::eventually([&] { return pages() >= 2; }));
  EXPECT_EQ(pages(), 2u);
  EXPECT_EQ(term.output.find("Is this okay", term.output.find(page)), std::string::npos);
}

// In raw mode the tty adds no carriage return to a line feed (the display sends its own, so
// each would be a byte more per line on the wire); the way out gives ONLCR back.
TEST(OwnTerminal, RawModeTurnsOffTheCarriageReturnAddedToLineFeeds) {
  Pty term;
  ASSERT_TRUE(term.ready());
  const termios before = term.settings();
  ASSERT_NE(before.c_oflag & ONLCR, 0u);
  ASSERT_TRUE(term.start({"TERM=xterm"}));
  ASSERT_TRUE(term.readUntil("name?"));
  EXPECT_EQ(term.settings().c_oflag & ONLCR, 0u);
  term.type("Ann\r\r\r\r\r\r");
  ASSERT_TRUE(term.readUntil("(Y/N)?"));
  EXPECT_NE(term.output.find("\r\n"), std::string::npos);
  EXPECT_EQ(term.output.find("\r\r\n"), std::string::npos);
  term.type("\x03");  // the break key, then any key
  ASSERT_TRUE(term.readUntil("Hit any key"));
  std::this_thread::sleep_for(600ms);  // past the pause that drops keys typed ahead
  term.type(" ");
  EXPECT_EQ(term.waitForExit(), 0);
  EXPECT_TRUE(sameSettings(term.settings(), before));
}

// With the screen going elsewhere (`nocturne | tee run.log`) the program does not draw on the
// terminal, whose output reaches it through another program: only the input is made raw, and
// line feeds keep their carriage returns there.
TEST(OwnTerminal, KeysFromTheTerminalAloneLeaveItsOutputAsItWas) {
  Pty term;
  ASSERT_TRUE(term.ready());
  const termios before = term.settings();
  TempFolder folder;
  const auto screen = folder.path / "transcript";
  ASSERT_TRUE(term.start({"TERM=xterm"}, screen.string()));
  ASSERT_TRUE(
      Tmux::eventually([&] { return readFile(screen).find("name?") != std::string::npos; }));
  const termios during = term.settings();
  EXPECT_EQ(during.c_lflag & ICANON, 0u);
  EXPECT_EQ(during.c_oflag, before.c_oflag);
  term.type("\x03");
  EXPECT_EQ(term.waitForExit(" "), 0);
  EXPECT_TRUE(sameSettings(term.settings(), before));
}

// "Hit any key to return to system" first pauses, then throws away what was typed meanwhile:
// a key typed during the pause does not answer it, one typed after it does.
TEST(OwnTerminal, TheKeyPromptDropsAKeyTypedDuringItsPause) {
  Pty term;
  ASSERT_TRUE(term.ready());
  ASSERT_TRUE(term.start({"TERM=xterm"}));
  ASSERT_TRUE(term.readUntil("name?"));
  const auto broken = std::chrono::steady_clock::now();
  term.type("\x03");  // the break key
  ASSERT_TRUE(term.readUntil("Hit any key"));
  const auto typed = std::chrono::steady_clock::now();
  term.type("x");
  // The pause began after the break key was typed: a key later than that may have missed it.
  if (typed - broken >= nocturne::kTypeaheadPause) GTEST_SKIP() << "the key came after the pause";
  // Well past the pause the prompt still waits (however slow the machine: it waits for good).
  while (std::chrono::steady_clock::now() < typed + nocturne::kTypeaheadPause + 300ms)
    term.drain(50ms);
  EXPECT_FALSE(term.ended()) << "the key typed during the pause answered the prompt";
  EXPECT_EQ(term.waitForExit(" "), 0);
}

}  // namespace
