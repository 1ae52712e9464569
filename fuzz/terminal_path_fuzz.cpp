// The program on a terminal, in process: key bytes go through the key decoder (the wait for more
// running out at chosen places), the whole dialogue runs, and the terminal display's bytes go
// into a model of the terminal. Every byte out is valid UTF-8, a known escape sequence or one of
// CR, LF, BS and BEL (REP only where the terminal has it); every cursor movement lands inside the
// screen without leaning on the terminal's clamping or automatic wrap; and after every present the
// model shows what the console's screen holds, the cursor where the console has it. Ctrl+Z gives
// the terminal back and takes it again, as a stop and a resume do. Saving stays inside a folder of
// the target's own (see work_folder.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "flow/creation_flow.h"
#include "terminal/key_decoder.h"
#include "terminal/posix_file_system.h"
#include "terminal/terminal_display.h"
#include "terminal/terminal_profile.h"
#include "terminal/terminal_writer.h"
#include "work_folder.h"

namespace {

using nocturne::kColumns;
using nocturne::kRows;

// The checks themselves are left out of the coverage that guides the fuzzer: it is the
// program's paths that count, and the comparisons of every cell would cost most of the time.
#define NOT_COVERED __attribute__((no_sanitize("coverage")))

[[noreturn]] void fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "terminal model: %s %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

// The palette the display is expected to use, as SGR foreground codes.
constexpr std::array<int, 16> kForeground = {30, 34, 32, 36, 31, 35, 33, 37,
                                             90, 94, 92, 96, 91, 95, 93, 97};

// A VT100-like terminal of 80x25 that accepts only the sequences the display may send.
class TerminalModel : public nocturne::ByteSink {
 public:
  // repeats: what REP may repeat on this terminal.
  explicit TerminalModel(nocturne::Repeats repeats) : repeats_(repeats) {}

  struct Cell {
    char32_t glyph = U' ';
    int sgr = 37;
  };

  NOT_COVERED void write(std::string_view bytes) override {
    for (const char c : bytes) byte(static_cast<std::uint8_t>(c));
  }
  bool idle() const { return state_ == State::ground && utf8Left_ == 0; }

  const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
  int row() const { return row_; }
  int column() const { return column_; }
  bool wrapPending() const { return wrapPending_; }

 private:
  enum class State { ground, escape, csi };
  static std::size_t index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }

  NOT_COVERED void byte(std::uint8_t b) {
    if (utf8Left_ > 0) {
      if ((b & 0xC0) != 0x80) fail("a UTF-8 sequence cut off");
      codePoint_ = (codePoint_ << 6) | (b & 0x3F);
      if (--utf8Left_ > 0) return;
      if (codePoint_ < utf8Least_) fail("an overlong UTF-8 sequence");
      return glyph(codePoint_);
    }
    switch (state_) {
      case State::ground:
        return ground(b);
      case State::escape:
        if (b == '[') {
          state_ = State::csi;
          sequence_.clear();
          return;
        }
        if (b == '=' || b == '>') {  // keypad modes
          state_ = State::ground;
          lastGlyph_ = 0;
          return;
        }
        fail("an unknown ESC sequence");
      case State::csi:
        if (b >= 0x40 && b <= 0x7E) {
          state_ = State::ground;
          csi(static_cast<char>(b));
          lastGlyph_ = 0;  // REP repeats only the glyph written just before it
          return;
        }
        if (b < 0x20 || b > 0x3F || sequence_.size() > 40) fail("a malformed CSI sequence");
        sequence_ += static_cast<char>(b);
        return;
    }
  }

  NOT_COVERED void ground(std::uint8_t b) {
    if (b == 0x1B) {
      state_ = State::escape;
      return;
    }
    if (b < 0x80) {
      if (b < 0x20) lastGlyph_ = 0;
      switch (b) {
        case '\r':
          column_ = 1, wrapPending_ = false;
          return;
        case '\n':
          // Only from column 1, so that a terminal adding a carriage return changes nothing.
          if (column_ != 1 || wrapPending_) fail("a line feed away from column 1");
          lineFeed();
          return;
        case '\b':
          if (wrapPending_ || column_ == 1) fail("a backspace the terminal would clamp");
          --column_;
          return;
        case '\a':
          return;
        default:
          if (b < 0x20 || b == 0x7F) fail("a control byte");
          return glyph(b);
      }
    }
    if (b >= 0xC2 && b <= 0xDF) {
      utf8Left_ = 1, codePoint_ = b & 0x1F, utf8Least_ = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      utf8Left_ = 2, codePoint_ = b & 0x0F, utf8Least_ = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      utf8Left_ = 3, codePoint_ = b & 0x07, utf8Least_ = 0x10000;
    } else {
      fail("an invalid UTF-8 lead byte");
    }
  }

  NOT_COVERED void glyph(char32_t c) {
    if (c < 0xA0 && (c < 0x20 || c >= 0x7F)) fail("a control character");
    if (c >= 0xD800 && c <= 0xDFFF) fail("a surrogate");
    if (c > 0x10FFFF) fail("past the last code point");
    // The display never leans on the automatic wrap: after column 80 it moves absolutely.
    if (wrapPending_) fail("a character written at the wrap");
    cells_[index(row_, column_)] = {c, sgr_};
    lastGlyph_ = c;
    if (column_ == kColumns)
      wrapPending_ = true;
    else
      ++column_;
  }

  void lineFeed() {
    if (row_ == bottom_) {
      for (int r = top_; r < bottom_; ++r)
        for (int c = 1; c <= kColumns; ++c) cells_[index(r, c)] = cells_[index(r + 1, c)];
      for (int c = 1; c <= kColumns; ++c) cells_[index(bottom_, c)] = Cell{};
    } else if (row_ < kRows) {
      ++row_;
    } else {
      fail("a line feed at the bottom outside the scrolling region");
    }
  }

  // The numbers of the sequence; false when it is not just digits and semicolons.
  bool numbers(std::array<int, 2>& n, int& count) const {
    n = {0, 0};
    count = sequence_.empty() ? 0 : 1;
    for (const char c : sequence_) {
      if (c == ';') {
        if (++count > 2) return false;
      } else if (c >= '0' && c <= '9') {
        n[count - 1] = n[count - 1] * 10 + (c - '0');
        if (n[count - 1] > 1000) return false;
      } else {
        return false;
      }
    }
    return true;
  }

  void relative(char final, int n) {
    if (wrapPending_) fail("a relative move from the wrap");
    if (n == 0) fail("a relative move of 0");
    int r = row_, c = column_;
    if (final == 'A') r -= n;
    if (final == 'B') r += n;
    if (final == 'C') c += n;
    if (final == 'D') c -= n;
    // Inside the scrolling region up and down stop at its margins.
    const int lowest = row_ >= top_ ? top_ : 1;
    const int highest = row_ <= bottom_ ? bottom_ : kRows;
    if (r < lowest || r > highest || c < 1 || c > kColumns) fail("a move the terminal clamps");
    row_ = r, column_ = c;
  }

  void csi(char final) {
    const std::string& p = sequence_;
    // The fixed ones: modes, cursor visibility and shape, erasing.
    static constexpr std::string_view kFixed[] = {
        "?1h",    "?1l",    "?1000;1002;1003;1006;1015l",
        "?1036s", "?1036h", "?1036r",
        "?25h",   "0 q",    "6 q",
        "?0c",    "?4c",    "2J",
    };
    const std::string whole = p + final;
    for (const std::string_view fixed : kFixed) {
      if (whole != fixed) continue;
      if (final == 'J') {
        for (Cell& cell : cells_) cell = Cell{};
      }
      return;
    }
    if (final == 'm') return sgrSequence(p);
    std::array<int, 2> n{};
    int count = 0;
    if (!numbers(n, count)) fail("an unknown CSI sequence:", whole);
    switch (final) {
      case 'A':
      case 'B':
      case 'C':
      case 'D':
        if (count > 1) fail("a relative move with two numbers");
        return relative(final, count == 0 ? 1 : n[0]);
      case 'H': {
        const int r = count >= 1 ? n[0] : 1, c = count >= 2 ? n[1] : 1;
        if (r < 1 || r > kRows || c < 1 || c > kColumns) fail("a position outside the screen");
        row_ = r, column_ = c, wrapPending_ = false;
        return;
      }
      case 'b': {  // REP
        const char32_t c = lastGlyph_;
        if (c == 0) fail("a repeat with no glyph just before it");
        if (repeats_ == nocturne::Repeats::none) fail("a repeat on a terminal without REP");
        if (repeats_ == nocturne::Repeats::ascii && c >= 0x80) fail("a repeat of non-ASCII");
        for (int i = 0; i < (count == 0 ? 1 : n[0]); ++i) glyph(c);
        return;
      }
      case 'X':    // ECH: blanks from the cursor on, which stays
      case '@':    // ICH: blanks pushed in at the cursor, the rest of the row moving right
      case 'P': {  // DCH: cells taken out at the cursor, the rest moving left, blanks coming in
        const int k = count == 0 ? 1 : n[0];
        if (wrapPending_) fail("a change at the wrap");
        if (k < 1 || column_ + k - 1 > kColumns) fail("a change past the end of the row");
        Cell* line = &cells_[index(row_, 1)];
        const int at = column_ - 1;
        if (final == '@') {
          for (int c = kColumns - 1; c >= at + k; --c) line[c] = line[c - k];
        } else if (final == 'P') {
          for (int c = at; c + k < kColumns; ++c) line[c] = line[c + k];
          for (int c = kColumns - k; c < kColumns; ++c) line[c] = Cell{};
          return;
        }
        for (int c = at; c < at + k; ++c) line[c] = Cell{};
        return;
      }
      case 'K':
        if (count != 0) fail("an unknown erase");
        for (int c = column_; c <= kColumns; ++c) cells_[index(row_, c)] = Cell{};
        wrapPending_ = false;
        return;
      case 'r':
        if (count == 0) {
          top_ = 1, bottom_ = kRows;
        } else if (count == 2 && n[0] == 1 && n[1] == nocturne::kTextRows) {
          top_ = 1, bottom_ = nocturne::kTextRows;
        } else {
          fail("an unknown scrolling region");
        }
        row_ = column_ = 1, wrapPending_ = false;
        return;
      default:
        fail("an unknown CSI final:", whole);
    }
  }

  // "0", "0;F;40" or "F", F a colour of the palette.
  void sgrSequence(const std::string& p) {
    const auto isForeground = [](const std::string& s) {
      for (const int f : kForeground)
        if (s == std::to_string(f)) return true;
      return false;
    };
    if (p == "0") {
      sgr_ = 37;
    } else if (p.starts_with("0;") && p.ends_with(";40") && p.size() > 5 &&
               isForeground(p.substr(2, p.size() - 5))) {
      sgr_ = std::stoi(p.substr(2, p.size() - 5));
    } else if (isForeground(p)) {
      sgr_ = std::stoi(p);
    } else {
      fail("an unknown SGR:", p);
    }
  }

  nocturne::Repeats repeats_;
  std::array<Cell, kRows * kColumns> cells_{};
  char32_t lastGlyph_ = 0;
  int row_ = 1, column_ = 1;
  bool wrapPending_ = false;
  int top_ = 1, bottom_ = kRows;
  int sgr_ = 37;
  State state_ = State::ground;
  std::string sequence_;
  int utf8Left_ = 0;
  char32_t codePoint_ = 0;
  char32_t utf8Least_ = 0;
};

bool blank(char32_t glyph) {
  return glyph == U' ' || glyph == nocturne::cp437::toUnicode(0);
}

// Checks the model against every screen the console presents.
class CheckedDisplay : public nocturne::TerminalDisplay {
 public:
  CheckedDisplay(TerminalModel& model, nocturne::TerminalProfile profile)
      : TerminalDisplay(model, profile), model_(model), colours_(profile.colours) {}

  void present(const nocturne::Screen& screen) override {
    TerminalDisplay::present(screen);
    check(screen);
  }

 private:
  NOT_COVERED void check(const nocturne::Screen& screen) const {
    if (!model_.idle()) fail("a present ends inside a sequence");
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        const nocturne::Cell& cell = screen.at(row, column);
        const TerminalModel::Cell& shown = model_.at(row, column);
        const bool empty = cell.ch == ' ' || cell.ch == 0;
        if (empty != blank(shown.glyph)) fail("a cell blank on one side only");
        if (empty) continue;
        if (shown.glyph != nocturne::cp437::toUnicode(cell.ch)) fail("a cell shows another glyph");
        if (colours_ && shown.sgr != kForeground[cell.colour & 15])
          fail("a cell shows another colour");
      }
    }
    const int column = screen.pastEnd() ? kColumns : screen.column();
    if (model_.row() != screen.row() || model_.column() != column || model_.wrapPending())
      fail("the cursor is elsewhere");
  }

  TerminalModel& model_;
  bool colours_;
};

// Keys from the input bytes through the key decoder. The wait for more runs out after byte i
// when bit i%8 of the mask is set; at the end of the bytes the input ends.
class FuzzKeyboard : public nocturne::Keyboard {
 public:
  FuzzKeyboard(const std::uint8_t* data, std::size_t size, std::uint8_t timeouts,
               CheckedDisplay& display, TerminalModel& model)
      : data_(data), size_(size), timeouts_(timeouts), display_(display), model_(model) {}

  nocturne::Key readKey() override {
    for (;;) {
      if (const auto key = decoder_.take()) {
        if (key->code != nocturne::KeyCode::suspend) return *key;
        // Stopped and resumed: the terminal given back (the CAN before the exit bytes changes
        // nothing outside a sequence), then drawn again whole.
        model_.write(display_.exitSequence());
        display_.reenter();
        display_.repaint();
        display_.refresh();
        continue;
      }
      if (offset_ == size_) {
        decoder_.timeout();
        if (const auto key = decoder_.take()) return *key;
        return {nocturne::KeyCode::endOfInput};
      }
      decoder_.feed(data_[offset_]);
      if ((timeouts_ >> (offset_ % 8)) & 1) decoder_.timeout();
      ++offset_;
    }
  }
  void pauseAndDiscardTypeahead() override { decoder_.reset(); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
  std::uint8_t timeouts_;
  CheckedDisplay& display_;
  TerminalModel& model_;
  nocturne::KeyDecoder decoder_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::makeWorkFolder();
  return 0;
}

// The first byte picks the terminal (its family, and colours or NO_COLOR), the second the
// places where the key wait runs out; the rest are the keys.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static constexpr nocturne::TerminalFamily kFamilies[] = {
      nocturne::TerminalFamily::xterm, nocturne::TerminalFamily::multiplexer,
      nocturne::TerminalFamily::linuxConsole, nocturne::TerminalFamily::other};
  nocturne::TerminalProfile profile;
  profile.family = kFamilies[data[0] & 3];
  profile.colours = (data[0] & 4) == 0;
  TerminalModel model(profile.repeats());
  CheckedDisplay display(model, profile);
  FuzzKeyboard keyboard(data + 2, size - 2, data[1], display, model);
  fuzzing::enterWorkFolder();
  // Saved in the work folder, never on the desktop.
  struct HereFileSystem : nocturne::PosixFileSystem {
    std::string defaultFolder() override { return {}; }
  } files;
  const int status = nocturne::runProgram(keyboard, display, true, files);
  fuzzing::leaveWorkFolder();
  if (status != 0 && status != 1) fail("an exit status other than 0 and 1");
  // The way out leaves the terminal as a shell expects it.
  model.write(display.exitSequence());
  if (!model.idle()) fail("the exit bytes end inside a sequence");
  return 0;
}
