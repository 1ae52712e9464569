#include "terminal/terminal_display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/cp437.h"
#include "console/program_exit.h"
#include "support/read_to_end.h"
#include "support/terminal_model.h"

namespace nocturne {
namespace {

struct StringSink : ByteSink {
  void write(std::string_view bytes) override { text += bytes; }
  std::string take() { return std::exchange(text, {}); }
  std::string text;
};

void put(Screen& screen, int row, int column, std::string_view text, int colour = kDefaultColour) {
  for (char c : text)
    screen.at(row, column++) = Cell{static_cast<std::uint8_t>(c), std::uint8_t(colour)};
}

// A screen drawn once, so that each test sees only the bytes of its own change.
struct Drawn : ::testing::Test {
  Drawn() {
    screen.clear();
    put(screen, 1, 1, "? ");
    screen.moveCursor(1, 3);
    display.present(screen);
    sink.take();
  }
  StringSink sink;
  TerminalDisplay display{sink};
  Screen screen;
};

TEST_F(Drawn, TypedCharacterAtTheEndOfAReplyIsSentAlone) {
  put(screen, 1, 3, "a");
  screen.moveCursor(1, 4);
  display.present(screen);
  EXPECT_EQ(sink.take(), "a");
  screen.at(1, 4) = Cell{0x82, kDefaultColour};  // é
  screen.moveCursor(1, 5);
  display.present(screen);
  EXPECT_EQ(sink.take(), "\xC3\xA9");
  display.present(screen);
  EXPECT_EQ(sink.take(), "");  // nothing changed, nothing sent
}

// A clear is sent only where it is cheaper than overwriting what the terminal shows.
TEST_F(Drawn, ClearIsOneSequence) {
  for (int row = 1; row <= 24; ++row) put(screen, row, 1, "row " + std::to_string(row));
  display.present(screen);
  sink.take();
  display.cleared();
  screen.clear();
  display.present(screen);
  EXPECT_EQ(sink.take(), "\x1B[H\x1B[2J");
}

TEST_F(Drawn, ClearThenNearlyTheSameScreenSendsTheDifferences) {
  put(screen, 2, 1, "Which would you like to add 1 of your 11 points to?");
  display.present(screen);
  sink.take();
  display.cleared();
  screen.clear();
  put(screen, 1, 1, "? ");
  put(screen, 2, 1, "Which would you like to add 1 of your 10 points to?");
  screen.moveCursor(1, 3);
  display.present(screen);
  EXPECT_EQ(sink.take(), "\x1B[2;40H0\x1B[1;3H");
}

TEST_F(Drawn, RestOfARowErasedInOneSequence) {
  put(screen, 2, 1, "Which would you like to add 1 of your 11 points to?");
  display.present(screen);
  sink.take();
  put(screen, 2, 6, std::string(46, ' '));
  screen.moveCursor(2, 6);
  display.present(screen);
  EXPECT_EQ(sink.take(), "\x1B[2;7H\x1B[K\b");
}

TEST_F(Drawn, BackspaceAtTheEndOfAReplyIsThreeBytes) {
  put(screen, 1, 3, "ab");
  screen.moveCursor(1, 5);
  display.present(screen);
  sink.take();
  put(screen, 1, 4, " ");
  screen.moveCursor(1, 4);
  display.present(screen);
  EXPECT_EQ(sink.take(), "\b \b");
}

TEST_F(Drawn, ScrollIsALineFeedInTheRegionPlusTheNewRow) {
  for (int row = 2; row <= 24; ++row) put(screen, row, 1, "row " + std::to_string(row));
  screen.moveCursor(24, 7);
  display.present(screen);
  sink.take();
  screen.scrollTextArea();
  display.scrolled();
  put(screen, 24, 1, "x");
  screen.moveCursor(24, 2);
  display.present(screen);
  EXPECT_EQ(sink.take(), "\r\nx");
}

TEST_F(Drawn, ColourChangesOnlyWhereAVisibleCellNeedsIt) {
  put(screen, 1, 3, "ab", 12);
  put(screen, 1, 5, " ", 12);  // a blank shows no colour
  put(screen, 1, 6, "c", 7);
  screen.moveCursor(1, 7);
  display.present(screen);
  EXPECT_EQ(sink.take(), "\x1B[91mab \x1B[37mc");
}

// Typing or deleting inside a reply moves the rest of it: one insert (ICH) or delete (DCH) of a
// character at the cursor, rather than the rest written again and a move back.
TEST_F(Drawn, ACharacterInsertedOrDeletedInsideAReplyShiftsTheRest) {
  put(screen, 1, 3, "ira");
  screen.moveCursor(1, 3);
  display.present(screen);
  sink.take();
  put(screen, 1, 3, "Mira");
  screen.moveCursor(1, 4);
  display.present(screen);
  EXPECT_EQ(sink.take(), "\x1B[@M");
  put(screen, 1, 3, "Mra ");
  display.present(screen);
  EXPECT_EQ(sink.take(), "\x1B[P");
}

// After column 80 the terminal waits to wrap (or stands in column 81 of a wider window): only a
// carriage return or an absolute move is sure to land.
TEST_F(Drawn, PastTheEndCursorStandsInColumn80) {
  put(screen, 1, 3, "x" + std::string(77, 'y'));
  screen.moveCursor(1, kPastEnd);
  display.present(screen);
  EXPECT_EQ(sink.take(), "x" + std::string(77, 'y') + "\r\x1B[79C");
}

constexpr std::string_view kEnterModes = "\x1B[?1h\x1B=\x1B[?1000;1002;1003;1006;1015l";
constexpr std::string_view kLeaveModes = "\x1B[?1l\x1B>";
// xterm alone is asked for Esc-prefixed Alt keys, its own setting saved and restored.
const std::string kXtermEnter = std::string(kEnterModes) + "\x1B[?1036s\x1B[?1036h";
const std::string kXtermLeave = "\x1B[?1036r" + std::string(kLeaveModes);

// The modes are set at the first present and undone in the exit bytes. The cursor shape is
// sent only once insert mode is used, and only then reset at the end; a repaint (a resize)
// keeps the shape but does not set the modes again, a resume does.
TEST(TerminalDisplay, ModesAndTheCursorShapeOnlyOnceInsertModeIsUsed) {
  const struct {
    const char* term;
    std::string enter, leave, insert, normal;
  } cases[] = {
      {"xterm-256color", kXtermEnter, kXtermLeave, "\x1B[6 q", "\x1B[0 q"},
      {"st-256color", std::string(kEnterModes), std::string(kLeaveModes), "\x1B[6 q", "\x1B[0 q"},
      {"linux", std::string(kEnterModes), std::string(kLeaveModes), "\x1B[?4c", "\x1B[?0c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    StringSink sink;
    TerminalDisplay display(sink, TerminalProfile::from(c.term, nullptr));
    Screen screen;
    screen.clear();
    EXPECT_EQ(display.exitSequence(), "\x1B[0m\x1B[?25h");  // before anything was drawn
    display.present(screen);
    const std::string start = sink.take();
    EXPECT_TRUE(start.starts_with(c.enter + "\x1B[0;")) << ::testing::PrintToString(start);
    EXPECT_EQ(start.find(c.normal), std::string::npos);
    EXPECT_EQ(display.exitSequence(), c.leave + "\x1B[0m\x1B[?25h\x1B[r\x1B[H");

    display.insertMode(true);
    display.beep();
    display.present(screen);
    EXPECT_EQ(sink.take(), c.insert + "\a");
    display.repaint();
    display.present(screen);
    std::string again = sink.take();
    EXPECT_FALSE(again.starts_with(c.enter));
    EXPECT_NE(again.find(c.insert), std::string::npos);
    display.insertMode(false);
    display.present(screen);
    EXPECT_EQ(sink.take(), c.normal);
    EXPECT_EQ(display.exitSequence(), c.leave + "\x1B[0m\x1B[?25h" + c.normal + "\x1B[r\x1B[H");
    display.reenter();
    display.present(screen);
    again = sink.take();
    EXPECT_TRUE(again.starts_with(c.enter + "\x1B[0;")) << ::testing::PrintToString(again);
    EXPECT_NE(again.find(c.normal), std::string::npos);
  }
}

TEST_F(Drawn, ExitSequenceLeavesTheCursorBelowTheLastOutput) {
  put(screen, 3, 1, "Hit any key to return to system");
  screen.moveCursor(4, 1);
  display.present(screen);
  const std::string reset = std::string(kLeaveModes) + "\x1B[0m\x1B[?25h\x1B[r";
  EXPECT_EQ(display.exitSequence(), reset + "\x1B[3H\r\n");
  screen.moveCursor(3, 32);  // a cursor after text counts as output on its row
  display.present(screen);
  EXPECT_EQ(display.exitSequence(), reset + "\x1B[3H\r\n");
}

// NO_COLOR: no colour at all, not even the black background; the text is still all there.
TEST(TerminalDisplay, NoColourSendsNoColourSequences) {
  StringSink sink;
  TerminalDisplay display(sink, TerminalProfile::from("xterm", "1"));
  Screen screen;
  screen.clear();
  for (int colour = 0; colour < 16; ++colour) put(screen, colour + 1, 1, "colour", colour);
  screen.moveCursor(17, 1);
  display.present(screen);
  display.insertMode(true);  // a shape is not a colour
  put(screen, 1, 1, "COLOUR", 12);
  display.present(screen);
  display.repaint();
  display.present(screen);
  display.showSmallWindowNotice(40, 20);
  const std::string bytes = sink.take();
  for (std::size_t at = bytes.find("\x1B["); at != std::string::npos;
       at = bytes.find("\x1B[", at + 1)) {
    const std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos && bytes[end] == 'm') {
      EXPECT_EQ(bytes.substr(at, end + 1 - at), "\x1B[0m");
    }
  }
  EXPECT_NE(bytes.find("COLOUR"), std::string::npos);
}

// REP only for what the terminal showed it repeats, within what the environment allows: the
// probe after the first screen is answered (or not) by two cursor position reports.
TEST(TerminalDisplay, RepeatsOnlyWhatTheProbeShowed) {
  using Answers = std::vector<std::pair<int, int>>;
  const struct Case {
    const char* name;
    const char* term;
    bool probe;
    Answers answers;
    int lateBy;  // presents before the answers come
    bool boxRepeated, asciiRepeated;
  } cases[] = {
      {"no probe asked", "xterm", false, {}, 0, false, false},
      {"no answer", "xterm", true, {}, 0, false, false},
      {"nothing repeated", "xterm", true, {{2, 2}, {2, 3}}, 0, false, false},
      {"ASCII only", "xterm", true, {{2, 2}, {2, 4}}, 0, false, true},
      {"everything", "xterm", true, {{2, 3}, {2, 5}}, 0, true, true},
      {"everything, but inside tmux", "tmux-256color", true, {{2, 3}, {2, 5}}, 0, false, true},
      {"everything, but too late", "xterm", true, {{2, 3}, {2, 5}}, 25, false, false},
      {"not the probe's row", "xterm", true, {{3, 3}, {3, 5}}, 0, false, false},
  };
  const std::string rule = cp437::toUtf8(std::string(1, '\xCD'));  // a double rule
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringSink sink;
    TerminalDisplay display(sink, TerminalProfile::from(c.term, nullptr));
    if (c.probe) display.probeRepeats();
    Screen screen;
    screen.clear();
    display.present(screen);
    EXPECT_EQ(sink.take().find("\x1B[6n") != std::string::npos, c.probe);
    for (int n = 0; n < c.lateBy; ++n) {
      put(screen, 10, 1, std::to_string(n));
      display.present(screen);
    }
    for (const auto& [row, column] : c.answers) display.positionReported(row, column);
    for (int column = 1; column <= 40; ++column) {
      screen.at(5, column) = Cell{0xCD, kDefaultColour};
      screen.at(6, column) = Cell{'x', kDefaultColour};
    }
    display.present(screen);
    const std::string bytes = sink.take();
    EXPECT_EQ(bytes.find(rule + "\x1B[39b") != std::string::npos, c.boxRepeated) << bytes;
    EXPECT_EQ(bytes.find("x\x1B[39b") != std::string::npos, c.asciiRepeated) << bytes;
  }
}

TEST(FdSink, LostOutputEndsTheProgramOnceThenDropsBytes) {
  std::signal(SIGPIPE, SIG_IGN);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  FdSink sink(fds[1]);
  try {
    sink.write("x");
    FAIL() << "no ProgramExit";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 1);
  }
  EXPECT_TRUE(sink.failed());
  EXPECT_NO_THROW(sink.write("y"));
  ::close(fds[1]);
}

// A terminal left non-blocking that reads late: a full pipe is waited out, nothing is lost and
// the program goes on.
TEST(FdSink, ANonBlockingTerminalThatReadsLateGetsEveryByte) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  std::string bytes(256 * 1024, ' ');  // several pipes full
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  std::string got;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    got = testing::readToEnd(fds[0]);
  });
  FdSink sink(fds[1]);
  EXPECT_NO_THROW(sink.write(bytes));
  EXPECT_FALSE(sink.failed());
  ::close(fds[1]);
  reader.join();
  ::close(fds[0]);
  EXPECT_TRUE(got == bytes) << got.size() << " of " << bytes.size() << " bytes";
}

// Random console-like changes (runs of any bytes in any colour, runs of one character, blanks,
// a character inserted or deleted inside a row, line breaks with scrolls, clears, cursor moves
// including the past-the-end state), on terminals 80 and 100 columns wide, with and without
// REP, with a line feed that also returns: after every present the terminal shows exactly the
// screen, and (the strict terminal) no move leans on the terminal's clamping or wrap.
TEST(TerminalDisplay, TerminalAlwaysShowsTheScreen) {
  const struct {
    const char* term;
    Repeats repeats;
  } terminals[] = {{"xterm-256color", Repeats::any},
                   {"tmux-256color", Repeats::ascii},
                   {"linux", Repeats::none},
                   {"vt220", Repeats::none}};
  for (const auto& t : terminals) {
    for (int columns : {80, 100}) {
      for (bool newlineReturns : {false, true}) {
        SCOPED_TRACE(std::string(t.term) + " " + std::to_string(columns) +
                     (newlineReturns ? " ONLCR" : ""));
        // With ONLCR a lenient terminal, which clamps and wraps as a real one does.
        const testing::TerminalModel::Settings settings{.columns = columns,
                                                        .repeats = t.repeats,
                                                        .strict = !newlineReturns,
                                                        .newlineReturns = newlineReturns};
        std::mt19937 random(7);
        StringSink sink;
        std::string finals;  // of the sequences sent, and '\n' for a scroll of several rows
        TerminalDisplay display(sink, TerminalProfile::from(t.term, nullptr));
        display.probeRepeats();
        testing::TerminalModel terminal(settings);
        Screen screen;
        const auto anyByte = [&] { return std::uint8_t(random() % 256); };
        for (int step = 0; step < 3000; ++step) {
          const int what = int(random() % 16);
          const int row = 1 + int(random() % kRows);
          int column = 1 + int(random() % kColumns);
          const int length = 1 + int(random() % (what < 9 ? 6 : 30));
          const auto colour = std::uint8_t(random() % 16);
          if (what == 0 && random() % 8 == 0) {
            screen.clear();
            display.cleared();
          } else if (what <= 2) {
            screen.scrollTextArea();
            display.scrolled();
            screen.moveCursor(kTextRows, 1);
          } else if (what <= 8 || what >= 13) {
            // Any bytes; or one byte again and again (a rule of the sheet, blanks).
            const std::uint8_t same = what >= 13 ? (random() % 2 ? ' ' : anyByte()) : 0;
            for (int k = 0; k < length && column <= kColumns; ++k, ++column)
              screen.at(row, column) = Cell{what >= 13 ? same : anyByte(), colour};
            screen.moveCursor(std::min(row, kTextRows), column > kColumns ? kPastEnd : column);
          } else {
            // Typing or deleting inside a reply: the rest of the row moves by one.
            Cell* line = &screen.at(row, 1);
            if (what <= 10) {
              std::move_backward(line + column - 1, line + kColumns - 1, line + kColumns);
              line[column - 1] = Cell{anyByte(), colour};
            } else {
              std::move(line + column, line + kColumns, line + column - 1);
              line[kColumns - 1] = Cell{};
            }
            screen.moveCursor(std::min(row, kTextRows), column);
          }
          if (random() % 3 == 0) {
            display.present(screen);
            const std::string bytes = sink.take();
            for (std::size_t at = bytes.find("\x1B["); at != std::string::npos;
                 at = bytes.find("\x1B[", at + 1)) {
              const std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
              if (end != std::string::npos) finals += bytes[end];
            }
            if (bytes.find("\n\n") != std::string::npos) finals += '\n';
            terminal.write(bytes);
            ASSERT_EQ(terminal.fault(), "") << "step " << step << ::testing::PrintToString(bytes);
            ASSERT_EQ(terminal.differences(screen), "") << "step " << step;
            for (const auto& [r, c] : terminal.takeReports()) display.positionReported(r, c);
          }
        }
        // The run used every way of saving bytes: REP where the terminal has it (it beats an
        // erase of characters and a move), ECH where not.
        for (char final : std::string(t.repeats == Repeats::none ? "X@PK\n" : "b@PK\n"))
          EXPECT_NE(finals.find(final), std::string::npos) << "never sent: " << final;
        EXPECT_LE(terminal.ignoredRepeats(), 2) << "REP beyond the probe's";
        display.repaint();
        display.present(screen);
        testing::TerminalModel fresh(settings);
        fresh.write(sink.take());
        ASSERT_EQ(fresh.fault(), "");
        ASSERT_EQ(fresh.differences(screen), "");
      }
    }
  }
}

}  // namespace
}  // namespace nocturne
