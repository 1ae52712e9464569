#include "terminal/terminal_display.h"

#include <algorithm>
#include <vector>

#include "console/fd_io.h"
#include "console/program_exit.h"

namespace nocturne {
namespace {

// Insert mode shows as a steady bar; the Linux console, which lacks DECSCUSR, shows a half
// block instead. The user's own shape comes back at the end.
constexpr std::string_view kInsertCursor = "\x1B[6 q";
constexpr std::string_view kDefaultCursor = "\x1B[0 q";
constexpr std::string_view kLinuxInsertCursor = "\x1B[?4c";
constexpr std::string_view kLinuxDefaultCursor = "\x1B[?0c";
// Keypad transmit mode (the cursor and keypad keys' application forms, which the key decoder
// reads) and no mouse reports, whoever turned them on. xterm, which sends Alt with a letter as
// an 8-bit character, is asked for an Esc prefix instead, its user's setting saved to be
// restored at the end; other terminals send the prefix anyway, or complain of the mode.
constexpr std::string_view kEnterModes = "\x1B[?1h\x1B=\x1B[?1000;1002;1003;1006;1015l";
constexpr std::string_view kLeaveModes = "\x1B[?1l\x1B>";
constexpr std::string_view kEnterXtermAlt = "\x1B[?1036s\x1B[?1036h";
constexpr std::string_view kLeaveXtermAlt = "\x1B[?1036r";
constexpr std::string_view kPlainReset = "\x1B[0m";       // NO_COLOR: the terminal's own colours
constexpr std::string_view kScrollRegion = "\x1B[1;24r";  // also homes the cursor
constexpr std::string_view kClear = "\x1B[H\x1B[2J";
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

// All attributes off, then the screen's default colour (light grey) on black.
constexpr std::string_view kDefaultColours = "\x1B[0;37;40m";
static_assert(kDefaultColour == 7, "kDefaultColours sends SGR 37, the screen's colour 7");
// A present that would send more than this tries a clear and a scroll too.
constexpr std::size_t kWorthAnotherWay = 64;

// REP only once the terminal has shown what it repeats.
WriterOptions writerOptions(const TerminalProfile& profile) {
  return {profile.colours, Repeats::none};
}

// The probe's row: not row 1, whose reports "CSI 1 ; 2..16 R" are also xterm's modified F3.
constexpr int kProbeRow = 2;

}  // namespace

void FdSink::write(std::string_view bytes) {
  if (failed_ || io::writeAll(fd_, bytes) == 0) return;
  failed_ = true;
  throw ProgramExit{1};
}

TerminalDisplay::TerminalDisplay(ByteSink& sink, TerminalProfile profile)
    : sink_(sink), profile_(profile), writer_(set_, writerOptions(profile)) {
  if (profile.cursorShapes()) {
    insertCursor_ = kInsertCursor, defaultCursor_ = kDefaultCursor;
  } else if (profile.family == TerminalFamily::linuxConsole) {
    insertCursor_ = kLinuxInsertCursor, defaultCursor_ = kLinuxDefaultCursor;
  }
}

void TerminalDisplay::resetAttributes() {
  out_ += profile_.colours ? kDefaultColours : kPlainReset;
}

void TerminalDisplay::startOver() {
  clearPending_ = false;
  noticeRows_ = 0;
  if (!modesEntered_) {
    out_ += kEnterModes;
    if (profile_.family == TerminalFamily::xterm) out_ += kEnterXtermAlt;
  }
  modesEntered_ = true;
  resetAttributes();
  out_ += "\x1B[?25h";
  out_ += kScrollRegion;
  out_ += kClear;
  if (shapeShown_) out_ += insert_ ? insertCursor_ : defaultCursor_;
  writer_.reset(kDefaultColour);
  pendingScroll_ = 0;
  frontValid_ = true;
  everDrawn_ = true;
}

// The clear is sent at the next present, and only if it costs less than overwriting what the
// terminal shows: a step that clears and redraws nearly the same screen sends the differences.
void TerminalDisplay::cleared() {
  if (frontValid_) clearPending_ = true;  // without a valid front the present clears anyway
}

// Scrolls are held until the present, which sends one only where it is cheaper than
// redrawing the rows it would move.
void TerminalDisplay::scrolled() {
  if (frontValid_) pendingScroll_ = std::min(pendingScroll_ + 1, kTextRows);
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
  const int cursorColumn = screen.pastEnd() ? kColumns : screen.column();
  const auto draw = [&](TerminalWriter writer, int scroll, bool clear) {
    if (clear) writer.clear();
    if (scroll > 0) writer.scroll(scroll);
    writer.paint(screen);
    writer.moveTo(screen.row(), cursorColumn);
    return writer;
  };
  TerminalWriter best = draw(writer_, 0, false);
  if (clearPending_ || pendingScroll_ > 0 || best.bytes().size() > kWorthAnotherWay) {
    const auto consider = [&best](TerminalWriter candidate) {
      if (candidate.bytes().size() < best.bytes().size()) best = std::move(candidate);
    };
    consider(draw(writer_, 0, true));
    if (pendingScroll_ > 0) consider(draw(writer_, pendingScroll_, false));
    if (const int lines = likelyScroll(screen); lines > 0 && lines != pendingScroll_)
      consider(draw(writer_, lines, false));
  }
  clearPending_ = false;
  pendingScroll_ = 0;
  writer_ = std::move(best);
  probeIfWanted(screen, cursorColumn);
  out_ += writer_.takeBytes();
  // Before the bytes go out, so that a signal in between still undoes the modes they set.
  updateExitSequence();
  flush();
}

void TerminalDisplay::probeIfWanted(const Screen& screen, int cursorColumn) {
  if (probe_ == Probe::sent && ++presentsSinceProbe_ > kProbeScreens) probe_ = Probe::done;
  if (probe_ != Probe::wanted) return;
  if (profile_.repeats() == Repeats::none) {
    probe_ = Probe::done;
    return;
  }
  writer_.writeRepeatProbe(kProbeRow);
  writer_.paintRow(kProbeRow, screen);
  writer_.moveTo(screen.row(), cursorColumn);
  probe_ = Probe::sent;
}

void TerminalDisplay::positionReported(int row, int column) {
  if (probe_ != Probe::sent || row != kProbeRow) return;
  if (firstAnswerColumn_ == 0) {
    firstAnswerColumn_ = column;
    return;
  }
  probe_ = Probe::done;
  const bool ascii = column == firstAnswerColumn_ + 2;
  const bool any = ascii && firstAnswerColumn_ == 3;
  const Repeats proven = any ? Repeats::any : ascii ? Repeats::ascii : Repeats::none;
  writer_.setRepeats(std::min(proven, profile_.repeats()));
}

// The scroll that leaves the most rows of the text area already in place, if any does.
int TerminalDisplay::likelyScroll(const Screen& screen) const {
  int bestLines = 0, bestRows = 0;
  for (int lines = 1; lines < kTextRows; ++lines) {
    int rows = 0;
    for (int row = 1; row + lines <= kTextRows; ++row)
      rows += writer_.rowMatches(row + lines, screen, row) ? 1 : 0;
    if (rows > bestRows) bestLines = lines, bestRows = rows;
  }
  return bestLines;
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
  writer_.forgetCursor();
  frontValid_ = false;
  flush();
  updateExitSequence();
}

std::string TerminalDisplay::exitSequence() const {
  std::string s;
  if (modesEntered_) {
    if (profile_.family == TerminalFamily::xterm) s += kLeaveXtermAlt;
    s += kLeaveModes;
  }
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

void TerminalDisplay::updateExitSequence() {
  if (!exitSequenceChanged_) return;
  std::string bytes = exitSequence();
  if (bytes == exitSequence_) return;
  exitSequence_ = std::move(bytes);
  exitSequenceChanged_(exitSequence_);
}

void TerminalDisplay::flush() {
  if (out_.empty()) return;
  std::string bytes;
  bytes.swap(out_);
  sink_.write(bytes);
}

}  // namespace nocturne
