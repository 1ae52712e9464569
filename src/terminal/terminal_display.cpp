#include "terminal/terminal_display.h"

#include <algorithm>
#include <vector>

#include "console/fd_io.h"
#include "console/program_exit.h"

namespace nocturne {
namespace {

// The IBM palette as SGR foreground codes; the background is always black (40).
constexpr std::array<int, 16> kForeground = {30, 34, 32, 36, 31, 35, 33, 37,
                                             90, 94, 92, 96, 91, 95, 93, 97};

// Insert mode shows as a steady bar; the Linux console, which lacks DECSCUSR, shows a half
// block instead. The user's own shape comes back at the end.
constexpr std::string_view kInsertCursor = "\x1B[6 q";
constexpr std::string_view kDefaultCursor = "\x1B[0 q";
constexpr std::string_view kLinuxInsertCursor = "\x1B[?4c";
constexpr std::string_view kLinuxDefaultCursor = "\x1B[?0c";
// Keypad transmit mode (the cursor and keypad keys' application forms, which the key decoder
// reads); no mouse reports, whoever turned them on; Alt keys sent with an Esc prefix, the
// user's own setting saved to be restored at the end.
constexpr std::string_view kEnterModes =
    "\x1B[?1h\x1B=\x1B[?1000;1002;1003;1006;1015l\x1B[?1036s\x1B[?1036h";
constexpr std::string_view kLeaveModes = "\x1B[?1036r\x1B[?1l\x1B>";
constexpr std::string_view kPlainReset = "\x1B[0m";       // NO_COLOR: the terminal's own colours
constexpr std::string_view kScrollRegion = "\x1B[1;24r";  // also homes the cursor
constexpr std::string_view kClear = "\x1B[H\x1B[2J";
constexpr std::string_view kEraseLine = "\x1B[K";
constexpr std::string_view kSmallWindowNotice =
    "Please make this window at least 80 columns wide and 24 rows high.";

// The text in lines of at most width columns, broken between words (inside a word only when
// it is longer than a line).
std::vector<std::string> wrapped(std::string_view text, int width) {
  const std::size_t w = static_cast<std::size_t>(std::max(width, 1));
  std::vector<std::string> lines(1);
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, end - at);
    at = end + 1;
    for (;;) {
      std::string& line = lines.back();
      const std::size_t room = line.empty() ? w : w - std::min(w, line.size() + 1);
      if (word.size() <= room) {
        if (!line.empty()) line += ' ';
        line += word;
        break;
      }
      if (!line.empty()) {
        lines.emplace_back();
        continue;
      }
      line = word.substr(0, w);
      word.remove_prefix(w);
      lines.emplace_back();
    }
  }
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

// All attributes off, then the screen's default colour on black.
std::string defaultColours() {
  return "\x1B[0;" + std::to_string(kForeground[kDefaultColour]) + ";40m";
}

// "CSI n <final>", with n left out when it is 1.
std::string relative(int n, char final) {
  std::string s = "\x1B[";
  if (n != 1) s += std::to_string(n);
  s += final;
  return s;
}

std::string absolute(int row, int column) {
  std::string s = "\x1B[";
  if (row != 1 || column != 1) s += std::to_string(row);
  if (column != 1) s += ';' + std::to_string(column);
  s += 'H';
  return s;
}

}  // namespace

void FdSink::write(std::string_view bytes) {
  if (failed_ || io::writeAll(fd_, bytes) == 0) return;
  failed_ = true;
  throw ProgramExit{1};
}

TerminalDisplay::TerminalDisplay(ByteSink& sink, TerminalProfile profile)
    : sink_(sink), profile_(profile) {
  if (profile.cursorShapes()) {
    insertCursor_ = kInsertCursor, defaultCursor_ = kDefaultCursor;
  } else if (profile.family == TerminalFamily::linuxConsole) {
    insertCursor_ = kLinuxInsertCursor, defaultCursor_ = kLinuxDefaultCursor;
  }
}

void TerminalDisplay::resetAttributes() {
  out_ += profile_.colours ? defaultColours() : std::string(kPlainReset);
  sgr_ = kDefaultColour;
}

void TerminalDisplay::startOver() {
  clearPending_ = false;
  noticeRows_ = 0;
  if (!modesEntered_) out_ += kEnterModes;
  modesEntered_ = true;
  resetAttributes();
  out_ += "\x1B[?25h";
  out_ += kScrollRegion;
  out_ += kClear;
  if (shapeShown_) out_ += insert_ ? insertCursor_ : defaultCursor_;
  cursorRow_ = cursorColumn_ = 1;
  front_.fill(Cell{});
  frontValid_ = true;
  everDrawn_ = true;
}

// The clear is sent at the next present, and only if it costs less than overwriting what the
// terminal shows: a step that clears and redraws nearly the same screen sends the differences.
void TerminalDisplay::cleared() {
  if (frontValid_) clearPending_ = true;  // without a valid front the present clears anyway
}

void TerminalDisplay::clearIfCheaper(const Screen& screen) {
  clearPending_ = false;
  std::size_t overwrite = 0, redraw = kClear.size();
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.at(row, column);
      const std::size_t bytes = blank(cell) ? 1 : set_.glyph(cell.ch).size();
      if (!looksSame(front(row, column), cell)) overwrite += bytes;
      if (!blank(cell)) redraw += bytes;
    }
  }
  if (redraw > overwrite) return;
  out_ += kClear;
  cursorRow_ = cursorColumn_ = 1;
  front_.fill(Cell{});
}

void TerminalDisplay::scrolled() {
  // A scroll only saves redrawing; after a clear that is still to come there is nothing to save.
  if (!frontValid_ || clearPending_) return;
  // A line feed on the bottom row of the scrolling region scrolls rows 1-24 up. From column 1,
  // so that a terminal that adds a carriage return to it leaves the cursor where we think.
  moveTo(kTextRows, 1);
  out_ += '\n';
  for (int row = 1; row < kTextRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) front(row, column) = front(row + 1, column);
  }
  for (int column = 1; column <= kColumns; ++column) front(kTextRows, column) = Cell{};
}

void TerminalDisplay::beep() {
  out_ += '\a';
}

// The cursor shape is left alone until insert mode is first used, so that a user's own shape
// stays unless it must change.
void TerminalDisplay::insertMode(bool on) {
  insert_ = on;
  if (on && !insertCursor_.empty()) shapeShown_ = true;
  if (shapeShown_ && frontValid_) out_ += on ? insertCursor_ : defaultCursor_;
}

void TerminalDisplay::reenter() {
  modesEntered_ = false;
  frontValid_ = false;
}

void TerminalDisplay::present(const Screen& screen) {
  if (stopped_) return;
  if (beforePresent_) beforePresent_();
  last_ = screen;
  if (!frontValid_) startOver();
  if (clearPending_) clearIfCheaper(screen);
  for (int row = 1; row <= kRows; ++row) {
    int ink = kColumns;  // the last column that is not blank on the screen
    while (ink > 0 && blank(screen.at(row, ink))) --ink;
    for (int column = 1; column <= ink; ++column) {
      const Cell& cell = screen.at(row, column);
      if (!looksSame(front(row, column), cell)) writeCell(row, column, cell);
    }
    eraseRowFrom(row, ink + 1);
  }
  moveTo(screen.row(), screen.pastEnd() ? kColumns : screen.column());
  // Before the bytes go out, so that a signal in between still undoes the modes they set.
  if (exitSequenceChanged_) exitSequenceChanged_(exitSequence());
  flush();
}

void TerminalDisplay::writeCell(int row, int column, const Cell& cell) {
  moveTo(row, column);
  if (!blank(cell)) setColour(cell.colour);
  out_ += set_.glyph(cell.ch);
  front(row, column) = cell;
  // After column 80 the terminal waits to wrap, or stands in column 81 of a wider window:
  // either way the next move is an absolute one.
  if (column == kColumns)
    cursorRow_ = cursorColumn_ = 0;
  else
    ++cursorColumn_;
}

// Blanks the terminal's row from the given column on: one erase to the end of the line where
// that is shorter than writing blanks over what the row still shows.
void TerminalDisplay::eraseRowFrom(int row, int from) {
  int first = 0, shown = 0;
  for (int column = from; column <= kColumns; ++column) {
    if (blank(front(row, column))) continue;
    if (!first) first = column;
    ++shown;
  }
  if (shown == 0) return;
  if (shown <= static_cast<int>(kEraseLine.size())) {
    for (int column = first; column <= kColumns; ++column)
      if (!blank(front(row, column))) writeCell(row, column, Cell{});
    return;
  }
  moveTo(row, first);
  out_ += kEraseLine;  // erases with the black background, like a blank cell
  for (int column = first; column <= kColumns; ++column) front(row, column) = Cell{};
}

void TerminalDisplay::setColour(int colour) {
  if (colour == sgr_ || !profile_.colours) return;
  out_ += "\x1B[" + std::to_string(kForeground[colour & 15]) + 'm';
  sgr_ = colour;
}

// The unchanged cells from..to-1 can be written again as they are (no colour change needed);
// bytes: what that costs.
bool TerminalDisplay::gapWritable(int row, int from, int to, std::size_t& bytes) const {
  bytes = 0;
  for (int column = from; column < to; ++column) {
    const Cell& cell = front_[(row - 1) * kColumns + (column - 1)];
    if (!blank(cell) && cell.colour != sgr_ && profile_.colours) return false;
    bytes += set_.glyph(cell.ch).size();
  }
  return true;
}

void TerminalDisplay::moveTo(int row, int column) {
  if (cursorRow_ == row && cursorColumn_ == column) return;
  std::string best = absolute(row, column);
  auto consider = [&best](std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
  };
  if (cursorRow_ == row) {
    if (column > cursorColumn_) {
      consider(relative(column - cursorColumn_, 'C'));
      std::size_t bytes;
      if (gapWritable(row, cursorColumn_, column, bytes) && bytes < best.size()) {
        best.clear();
        for (int c = cursorColumn_; c < column; ++c) best += set_.glyph(front(row, c).ch);
      }
    } else {
      consider(relative(cursorColumn_ - column, 'D'));
      if (cursorColumn_ - column < 3)
        consider(std::string(std::size_t(cursorColumn_ - column), '\b'));
      consider(column == 1 ? std::string("\r") : '\r' + relative(column - 1, 'C'));
    }
  } else if (cursorRow_ != 0) {
    if (cursorColumn_ == column) {
      consider(row > cursorRow_ ? relative(row - cursorRow_, 'B')
                                : relative(cursorRow_ - row, 'A'));
    }
    // A line feed above the bottom of the scrolling region only moves down.
    if (column == 1 && row == cursorRow_ + 1 && cursorRow_ < kTextRows) consider("\r\n");
  }
  out_ += best;
  cursorRow_ = row;
  cursorColumn_ = column;
}

void TerminalDisplay::showSmallWindowNotice(int columns, int rows) {
  resetAttributes();
  out_ += "\x1B[r";
  out_ += kClear;
  const auto lines = wrapped(kSmallWindowNotice, columns);
  noticeRows_ = std::max(1, std::min(static_cast<int>(lines.size()), rows));
  for (int row = 1; row <= noticeRows_; ++row) {
    if (row > 1) out_ += absolute(row, 1);
    out_ += lines[row - 1];
  }
  cursorRow_ = cursorColumn_ = 0;
  frontValid_ = false;
  flush();
  if (exitSequenceChanged_) exitSequenceChanged_(exitSequence());
}

std::string TerminalDisplay::exitSequence() const {
  std::string s = modesEntered_ ? std::string(kLeaveModes) : std::string();
  s += "\x1B[0m\x1B[?25h";
  if (shapeShown_) s += defaultCursor_;
  if (!everDrawn_ && noticeRows_ == 0) return s;  // nothing of ours there: the cursor stays
  s += "\x1B[r";
  if (noticeRows_ > 0) return s + absolute(noticeRows_, 1) + "\r\n";
  int lastRow = last_.column() > 1 ? last_.row() : 0;
  for (int row = kRows; row > lastRow; --row) {
    bool empty = true;
    for (int column = 1; column <= kColumns && empty; ++column)
      empty = blank(last_.at(row, column));
    if (!empty) {
      lastRow = row;
      break;
    }
  }
  if (lastRow == 0) return s + "\x1B[H";
  return s + absolute(lastRow, 1) + "\r\n";
}

void TerminalDisplay::flush() {
  if (out_.empty()) return;
  std::string bytes;
  bytes.swap(out_);
  sink_.write(bytes);
}

}  // namespace nocturne
