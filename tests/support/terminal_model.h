// A VT100-like terminal that accepts only the sequences the terminal display may send, for the
// tests and the fuzzers alike. Every byte is valid UTF-8, a known escape sequence or one of CR,
// LF, BS and BEL; anything else is a fault, kept (the first one) for the caller to report. A
// strict terminal also takes it as a fault when the display leans on the terminal's clamping of
// cursor moves or on its automatic wrap; a lenient one clamps and wraps as a real one does.
// Cursor position requests are answered (the reports kept for the caller to hand back), REP of
// a glyph the terminal does not repeat is ignored and counted, as a real terminal ignores it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "console/screen.h"
#include "terminal/terminal_display.h"
#include "terminal/terminal_writer.h"

// The checks are left out of the coverage that guides a fuzzer: it is the program's paths that
// count, and the comparisons of every cell would cost most of the time.
#if defined(__clang__)
#define NOCTURNE_NOT_COVERED __attribute__((no_sanitize("coverage")))
#else
#define NOCTURNE_NOT_COVERED
#endif

namespace nocturne::testing {

// What the terminal is like and how strictly it checks.
struct TerminalModelSettings {
  int columns = kColumns;          // wider than the screen: its own columns must stay blank
  Repeats repeats = Repeats::any;  // what REP repeats on this terminal
  bool answersPositions = true;    // CSI 6 n is answered
  bool strict = true;              // clamped moves and the automatic wrap are faults
  bool newlineReturns = false;     // lenient only: LF also returns (ONLCR outside raw mode)
  bool colours = true;             // differences() compares colours too
};

class TerminalModel : public ByteSink {
 public:
  using Settings = TerminalModelSettings;

  struct Cell {
    char32_t glyph = U' ';
    int colour = kDefaultColour;
  };

  explicit TerminalModel(Settings settings = {})
      : settings_(settings), cells_(static_cast<std::size_t>(kRows * settings.columns)) {}

  NOCTURNE_NOT_COVERED void write(std::string_view bytes) override {
    for (const char c : bytes) {
      if (!fault_.empty()) return;
      byte(static_cast<std::uint8_t>(c));
    }
  }

  // The first fault seen; empty while there is none.
  const std::string& fault() const { return fault_; }
  // Between sequences and characters.
  bool idle() const { return state_ == State::ground && utf8Left_ == 0; }
  // The cursor position reports sent since the last call, (row, column).
  std::vector<std::pair<int, int>> takeReports() { return std::exchange(reports_, {}); }
  // REPs of glyphs the terminal does not repeat.
  int ignoredRepeats() const { return ignoredRepeats_; }

  const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
  int row() const { return row_; }
  int column() const { return column_; }

  // Where what the terminal shows differs from the screen (the cursor included); empty when
  // it shows exactly the screen.
  NOCTURNE_NOT_COVERED std::string differences(const Screen& screen) const {
    const auto where = [](int r, int c) {
      return " at row " + std::to_string(r) + " column " + std::to_string(c);
    };
    for (int r = 1; r <= kRows; ++r) {
      for (int c = 1; c <= settings_.columns; ++c) {
        const Cell& shown = at(r, c);
        const bool shownBlank = shown.glyph == U' ' || shown.glyph == cp437::toUnicode(0);
        if (c > kColumns) {
          if (!shownBlank) return "a glyph outside the screen" + where(r, c);
          continue;
        }
        const nocturne::Cell& cell = screen.at(r, c);
        const bool empty = cell.ch == ' ' || cell.ch == 0;
        if (empty != shownBlank) return "a cell blank on one side only" + where(r, c);
        if (empty) continue;  // a blank shows no colour
        if (shown.glyph != cp437::toUnicode(cell.ch)) return "another glyph" + where(r, c);
        if (settings_.colours && shown.colour != (cell.colour & 15))
          return "another colour" + where(r, c);
      }
    }
    const int column = screen.pastEnd() ? kColumns : screen.column();
    if (row_ != screen.row() || column_ != column || (settings_.strict && wrapPending_))
      return "the cursor elsewhere:" + where(row_, column_) + (wrapPending_ ? " at the wrap" : "");
    return {};
  }

 private:
  enum class State { ground, escape, csi };

  std::size_t index(int row, int column) const {
    return static_cast<std::size_t>((row - 1) * settings_.columns + (column - 1));
  }
  Cell& cell(int row, int column) { return cells_[index(row, column)]; }

  void fail(std::string_view what, std::string_view detail = {}) {
    if (!fault_.empty()) return;
    fault_ = std::string(what) + (detail.empty() ? "" : " ") + std::string(detail) + " at row " +
             std::to_string(row_) + " column " + std::to_string(column_) +
             (wrapPending_ ? " (at the wrap)" : "");
  }

  NOCTURNE_NOT_COVERED void byte(std::uint8_t b) {
    if (utf8Left_ > 0) {
      if ((b & 0xC0) != 0x80) return fail("a UTF-8 sequence cut off");
      codePoint_ = (codePoint_ << 6) | (b & 0x3F);
      if (--utf8Left_ > 0) return;
      if (codePoint_ < utf8Least_) return fail("an overlong UTF-8 sequence");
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
        return fail("an unknown ESC sequence");
      case State::csi:
        if (b >= 0x40 && b <= 0x7E) {
          state_ = State::ground;
          csi(static_cast<char>(b));
          lastGlyph_ = 0;  // REP repeats only the glyph written just before it
          return;
        }
        if (b < 0x20 || b > 0x3F || sequence_.size() > 40) return fail("a malformed CSI sequence");
        sequence_ += static_cast<char>(b);
        return;
    }
  }

  NOCTURNE_NOT_COVERED void ground(std::uint8_t b) {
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
          if (settings_.strict && (column_ != 1 || wrapPending_))
            return fail("a line feed away from column 1");
          if (settings_.newlineReturns) column_ = 1;
          wrapPending_ = false;
          return lineFeed();
        case '\b':
          if (settings_.strict && (wrapPending_ || column_ == 1))
            return fail("a backspace the terminal would clamp");
          if (column_ > 1) --column_;
          wrapPending_ = false;
          return;
        case '\a':
          return;
        default:
          if (b < 0x20 || b == 0x7F) return fail("a control byte", std::to_string(b));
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

  void glyph(char32_t c) {
    if (c < 0xA0 && (c < 0x20 || c >= 0x7F)) return fail("a control character");
    if (c >= 0xD800 && c <= 0xDFFF) return fail("a surrogate");
    if (c > 0x10FFFF) return fail("past the last code point");
    if (wrapPending_) {
      // The display never leans on the automatic wrap: after the last column it moves.
      if (settings_.strict) return fail("a character written at the wrap");
      column_ = 1, wrapPending_ = false;
      lineFeed();
    }
    cell(row_, column_) = {c, colour_};
    lastGlyph_ = c;
    if (column_ == settings_.columns)
      wrapPending_ = true;
    else
      ++column_;
  }

  void lineFeed() {
    if (row_ == bottom_) {
      for (int r = top_; r < bottom_; ++r)
        for (int c = 1; c <= settings_.columns; ++c) cell(r, c) = cell(r + 1, c);
      for (int c = 1; c <= settings_.columns; ++c) cell(bottom_, c) = Cell{};
    } else if (row_ < kRows) {
      ++row_;
    } else if (settings_.strict) {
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
    if (settings_.strict && wrapPending_) return fail("a relative move from the wrap");
    if (settings_.strict && n == 0) return fail("a relative move of 0");
    if (n == 0) n = 1;
    int r = row_, c = column_;
    if (final == 'A') r -= n;
    if (final == 'B') r += n;
    if (final == 'C') c += n;
    if (final == 'D') c -= n;
    // Inside the scrolling region up and down stop at its margins.
    const int lowest = row_ >= top_ ? top_ : 1;
    const int highest = row_ <= bottom_ ? bottom_ : kRows;
    if (r < lowest || r > highest || c < 1 || c > settings_.columns) {
      if (settings_.strict) return fail("a move the terminal clamps");
      r = std::clamp(r, lowest, highest), c = std::clamp(c, 1, settings_.columns);
    }
    row_ = r, column_ = c, wrapPending_ = false;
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
        for (Cell& c : cells_) c = Cell{};
      }
      return;
    }
    if (final == 'm') return sgr(p);
    std::array<int, 2> n{};
    int count = 0;
    if (!numbers(n, count)) return fail("an unknown CSI sequence:", whole);
    switch (final) {
      case 'A':
      case 'B':
      case 'C':
      case 'D':
        if (count > 1) return fail("a relative move with two numbers");
        return relative(final, count == 0 ? 1 : n[0]);
      case 'H': {
        int r = count >= 1 && n[0] ? n[0] : 1, c = count >= 2 && n[1] ? n[1] : 1;
        if (r > kRows || c > settings_.columns) {
          if (settings_.strict) return fail("a position outside the screen");
          r = std::min(r, kRows), c = std::min(c, settings_.columns);
        }
        row_ = r, column_ = c, wrapPending_ = false;
        return;
      }
      case 'n':  // a cursor position request
        if (count != 1 || n[0] != 6) return fail("an unknown report request:", whole);
        if (settings_.answersPositions) reports_.emplace_back(row_, column_);
        return;
      case 'b': {  // REP
        const char32_t c = lastGlyph_;
        if (c == 0) return fail("a repeat with no glyph just before it");
        if (settings_.repeats == Repeats::none ||
            (settings_.repeats == Repeats::ascii && c >= 0x80)) {
          ++ignoredRepeats_;
          return;
        }
        for (int i = 0; i < (count == 0 || n[0] == 0 ? 1 : n[0]) && fault_.empty(); ++i) glyph(c);
        return;
      }
      case 'X':    // ECH: blanks from the cursor on, which stays
      case '@':    // ICH: blanks pushed in at the cursor, the rest of the row moving right
      case 'P': {  // DCH: cells taken out at the cursor, the rest moving left, blanks coming in
        int k = count == 0 || n[0] == 0 ? 1 : n[0];
        if (settings_.strict && wrapPending_) return fail("a change at the wrap");
        if (column_ + k - 1 > settings_.columns) {
          if (settings_.strict) return fail("a change past the end of the row");
          k = settings_.columns - column_ + 1;
        }
        const int width = settings_.columns;
        Cell* line = &cell(row_, 1);
        const int at = column_ - 1;
        if (final == '@') {
          for (int c = width - 1; c >= at + k; --c) line[c] = line[c - k];
        } else if (final == 'P') {
          for (int c = at; c + k < width; ++c) line[c] = line[c + k];
          for (int c = width - k; c < width; ++c) line[c] = Cell{};
          return;
        }
        for (int c = at; c < at + k; ++c) line[c] = Cell{};
        return;
      }
      case 'K':
        if (count != 0) return fail("an unknown erase");
        for (int c = column_; c <= settings_.columns; ++c) cell(row_, c) = Cell{};
        wrapPending_ = false;
        return;
      case 'r':
        if (count == 0) {
          top_ = 1, bottom_ = kRows;
        } else if (count == 2 && n[0] == 1 && n[1] == kTextRows) {
          top_ = 1, bottom_ = kTextRows;
        } else {
          return fail("an unknown scrolling region");
        }
        row_ = column_ = 1, wrapPending_ = false;
        return;
      default:
        fail("an unknown CSI final:", whole);
    }
  }

  // "0", "0;F;40" or "F", F a foreground colour of the palette.
  void sgr(const std::string& p) {
    const auto colour = [](const std::string& s) {
      for (int c = 0; c < 16; ++c)
        if (s == std::to_string(kForeground[c])) return c;
      return -1;
    };
    if (p == "0") {
      colour_ = kDefaultColour;
    } else if (p.starts_with("0;") && p.ends_with(";40") && p.size() > 5 &&
               colour(p.substr(2, p.size() - 5)) >= 0) {
      colour_ = colour(p.substr(2, p.size() - 5));
    } else if (colour(p) >= 0) {
      colour_ = colour(p);
    } else {
      fail("an unknown SGR:", p);
    }
  }

  // The palette as SGR foreground codes, by the screen's colour.
  static constexpr std::array<int, 16> kForeground = {30, 34, 32, 36, 31, 35, 33, 37,
                                                      90, 94, 92, 96, 91, 95, 93, 97};

  Settings settings_;
  std::vector<Cell> cells_;
  std::string fault_;
  std::vector<std::pair<int, int>> reports_;
  int ignoredRepeats_ = 0;
  char32_t lastGlyph_ = 0;
  int row_ = 1, column_ = 1;
  bool wrapPending_ = false;
  int top_ = 1, bottom_ = kRows;
  int colour_ = kDefaultColour;
  State state_ = State::ground;
  std::string sequence_;
  int utf8Left_ = 0;
  char32_t codePoint_ = 0;
  char32_t utf8Least_ = 0;
};

}  // namespace nocturne::testing
