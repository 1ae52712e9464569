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

// A small terminal for the sequences the display uses: it checks that no other control byte
// arrives and that what it shows equals the console's screen.
class MiniTerminal {
 public:
  // repeats: what REP may repeat on this terminal; newlineReturns: the tty turns a line feed
  // into CR LF (ONLCR, outside raw mode).
  explicit MiniTerminal(int columns, Repeats repeats = Repeats::any, bool newlineReturns = false)
      : columns_(columns),
        cells_(kRows * columns, Cell{}),
        repeats_(repeats),
        newlineReturns_(newlineReturns) {}

  void feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const auto b = static_cast<std::uint8_t>(bytes[i]);
      if (b == 0x1B && i + 1 < bytes.size() && (bytes[i + 1] == '=' || bytes[i + 1] == '>')) {
        i += 2;  // the keypad modes
      } else if (b == 0x1B) {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[');
        std::size_t j = i + 2;
        while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) ++j;
        ASSERT_LT(j, bytes.size());
        csi(std::string(bytes.substr(i + 2, j - i - 2)), bytes[j]);
        afterGlyph_ = false;
        i = j + 1;
      } else if (b < 0x20) {
        afterGlyph_ = false;
        controlByte(b);
        ++i;
      } else {
        ASSERT_NE(b, 0x7F);
        const auto step = cp437::decodeUtf8(bytes.substr(i));
        ASSERT_EQ(step.status, cp437::Utf8Status::ok);
        const auto ch = step.codePoint == U' ' ? std::optional<std::uint8_t>(' ')
                                               : cp437::fromUnicode(step.codePoint);
        std::uint8_t byte = ch ? *ch : 0;
        if (!ch) {
          for (int v = 1; v < 256; ++v) {
            if (cp437::toUnicode(std::uint8_t(v)) == step.codePoint) byte = std::uint8_t(v);
          }
        }
        print(byte);
        last_ = byte, lastIsAscii_ = step.codePoint < 0x7F, afterGlyph_ = true;
        i += step.length;
      }
    }
  }

  void controlByte(std::uint8_t b) {
    if (b == '\r') {
      col_ = 1, wrap_ = false;
    } else if (b == '\n') {
      if (newlineReturns_) col_ = 1;
      if (row_ == bottom_)
        scrollUp();
      else
        ++row_;
      wrap_ = false;
    } else if (b == '\b') {
      col_ = std::max(1, col_ - 1), wrap_ = false;
    } else {
      ASSERT_EQ(b, '\a') << "control byte " << int(b);
    }
  }
  void print(std::uint8_t byte) {
    if (wrap_) {
      col_ = 1, wrap_ = false;
      if (row_ == bottom_)
        scrollUp();
      else
        ++row_;
    }
    at(row_, col_) = Cell{byte, std::uint8_t(colour_)};
    if (col_ == columns_)
      wrap_ = true;
    else
      ++col_;
  }

  void expectShows(const Screen& screen) const {
    for (int r = 1; r <= kRows; ++r) {
      for (int c = 1; c <= kColumns; ++c) {
        Cell want = screen.at(r, c);
        Cell got = cells_[(r - 1) * columns_ + c - 1];
        if (want.ch == 0) want.ch = ' ';
        if (want.ch == ' ') want.colour = got.colour;  // a blank shows no colour
        ASSERT_EQ(int(got.ch), int(want.ch)) << "row " << r << " column " << c;
        ASSERT_EQ(int(got.colour), int(want.colour)) << "row " << r << " column " << c;
      }
    }
    for (int r = 1; r <= kRows; ++r)  // a wider window's own columns stay blank
      for (int c = kColumns + 1; c <= columns_; ++c)
        ASSERT_TRUE(blank(cells_[(r - 1) * columns_ + c - 1])) << "row " << r << " column " << c;
    ASSERT_EQ(row_, screen.row());
    ASSERT_EQ(col_, screen.pastEnd() ? kColumns : screen.column());
  }

  // The cursor position reports sent, taken by the test.
  std::vector<std::pair<int, int>> takeReports() { return std::exchange(reports_, {}); }
  // REPs of glyphs the terminal does not repeat: the probe's only.
  int ignoredRepeats() const { return ignoredRepeats_; }

 private:
  Cell& at(int r, int c) { return cells_[(r - 1) * columns_ + c - 1]; }
  void scrollUp() {
    for (int r = top_; r < bottom_; ++r) {
      for (int c = 1; c <= columns_; ++c) at(r, c) = at(r + 1, c);
    }
    for (int c = 1; c <= columns_; ++c) at(bottom_, c) = Cell{};
  }
  void csi(const std::string& p, char final) {
    if (p.starts_with("?")) {  // private modes and the cursor size: nothing shown changes
      ASSERT_NE(std::string_view("hlsrc").find(final), std::string_view::npos) << p << final;
      return;
    }
    std::vector<int> n;
    std::size_t start = 0;
    while (start <= p.size()) {
      const auto end = std::min(p.find(';', start), p.size());
      n.push_back(std::atoi(p.substr(start, end - start).c_str()));
      start = end + 1;
    }
    auto arg = [&](std::size_t k, int fallback) { return k < n.size() && n[k] ? n[k] : fallback; };
    if (final == 'b') {  // REP: only right after a glyph; ignored where the terminal lacks it
      ASSERT_TRUE(afterGlyph_) << "REP after no glyph";
      if (repeats_ == Repeats::none || (repeats_ == Repeats::ascii && !lastIsAscii_)) {
        ++ignoredRepeats_;
        return;
      }
      for (int k = arg(0, 1); k > 0; --k) print(last_);
      return;
    }
    if (final == 'n') {  // a cursor position request, answered at once
      ASSERT_EQ(p, "6");
      reports_.push_back({row_, col_});
      return;
    }
    wrap_ = false;
    switch (final) {
      case 'H':
        row_ = arg(0, 1), col_ = arg(1, 1);
        break;
      case 'A':
        row_ -= arg(0, 1);
        break;
      case 'B':
        row_ += arg(0, 1);
        break;
      case 'C':
        col_ = std::min(columns_, col_ + arg(0, 1));
        break;
      case 'D':
        col_ = std::max(1, col_ - arg(0, 1));
        break;
      case 'J':
        ASSERT_EQ(p, "2");
        std::fill(cells_.begin(), cells_.end(), Cell{});
        break;
      case 'K':
        ASSERT_EQ(p, "");
        for (int c = col_; c <= columns_; ++c) at(row_, c) = Cell{};
        break;
      case 'r':
        top_ = arg(0, 1), bottom_ = arg(1, kRows), row_ = col_ = 1;
        break;
      case 'X':  // ECH: the cursor stays
        for (int c = col_; c < std::min(columns_ + 1, col_ + arg(0, 1)); ++c) at(row_, c) = Cell{};
        break;
      case '@': {  // ICH: the rest of the row moves right, its end falls off
        const int k = std::min(arg(0, 1), columns_ - col_ + 1);
        for (int c = columns_; c >= col_ + k; --c) at(row_, c) = at(row_, c - k);
        for (int c = col_; c < col_ + k; ++c) at(row_, c) = Cell{};
        break;
      }
      case 'P': {  // DCH: the rest of the row moves left, blanks come in at its end
        const int k = std::min(arg(0, 1), columns_ - col_ + 1);
        for (int c = col_; c + k <= columns_; ++c) at(row_, c) = at(row_, c + k);
        for (int c = columns_ - k + 1; c <= columns_; ++c) at(row_, c) = Cell{};
        break;
      }
      case 'm':
        for (int code : n) {
          if (code >= 30 && code <= 37) colour_ = std::string_view("04261537")[code - 30] - '0';
          if (code >= 90 && code <= 97) colour_ = 8 + std::string_view("04261537")[code - 90] - '0';
        }
        break;
      case 'q':
      case 'h':
      case 'l':
        break;
      default:
        FAIL() << "unexpected sequence " << p << final;
    }
  }

  int columns_;
  std::vector<Cell> cells_;
  std::vector<std::pair<int, int>> reports_;
  int ignoredRepeats_ = 0;
  Repeats repeats_;
  bool newlineReturns_;
  int row_ = 1, col_ = 1, top_ = 1, bottom_ = kRows, colour_ = 7;
  bool wrap_ = false;
  std::uint8_t last_ = 0;
  bool lastIsAscii_ = false, afterGlyph_ = false;
};

// Random console-like changes (runs of any bytes in any colour, runs of one character, blanks,
// a character inserted or deleted inside a row, line breaks with scrolls, clears, cursor moves
// including the past-the-end state), on terminals 80 and 100 columns wide, with and without
// REP, with a line feed that also returns: after every present the terminal shows exactly the
// screen.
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
        std::mt19937 random(7);
        StringSink sink;
        std::string finals;  // of the sequences sent, and '\n' for a scroll of several rows
        TerminalDisplay display(sink, TerminalProfile::from(t.term, nullptr));
        display.probeRepeats();
        MiniTerminal terminal(columns, t.repeats, newlineReturns);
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
            terminal.feed(bytes);
            ASSERT_NO_FATAL_FAILURE(terminal.expectShows(screen)) << "step " << step;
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
        MiniTerminal fresh(columns, t.repeats, newlineReturns);
        fresh.feed(sink.take());
        ASSERT_NO_FATAL_FAILURE(fresh.expectShows(screen));
      }
    }
  }
}

}  // namespace
}  // namespace nocturne
