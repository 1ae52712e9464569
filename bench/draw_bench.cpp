// What drawing the typical run costs in bytes to the terminal: the run typed key by key is
// recorded once, then its screens are drawn by nocturne's renderer and by ncurses, in process
// and on a pseudo-terminal (what really goes out), beside the true lower bound.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/curses_renderer.h"
#include "bench/recording.h"
#include "bench/table.h"
#include "console/console.h"
#include "console/cp437.h"
#include "support/harness.h"
#include "terminal/terminal_display.h"
#include "terminal/terminal_session.h"

namespace nocturne::bench {
namespace {

class CountingSink : public ByteSink {
 public:
  void write(std::string_view bytes) override {
    total += bytes.size();
    last = bytes;
  }
  std::size_t total = 0;
  std::string last;
};

std::size_t utf8Bytes(std::uint8_t ch) {
  std::string out;
  cp437::appendUtf8(out, cp437::toUnicode(ch));
  return out.size();
}

// Tells the display what the console told the recording's display; after each present,
// presented(frame index).
template <typename Presented>
void replay(const Recording& recording, TerminalDisplay& display, Presented&& presented) {
  for (const Event& event : recording.events) {
    switch (event.kind) {
      case Event::Kind::key:
        break;
      case Event::Kind::cleared:
        display.cleared();
        break;
      case Event::Kind::scrolled:
        display.scrolled();
        break;
      case Event::Kind::beep:
        display.beep();
        break;
      case Event::Kind::insertOn:
        display.insertMode(true);
        break;
      case Event::Kind::insertOff:
        display.insertMode(false);
        break;
      case Event::Kind::present:
        display.present(recording.frames[event.index]);
        presented(event.index);
        break;
    }
  }
}

const char* const kTerm = "xterm-256color";

// The bytes of each update; with dump set, also what the update of frame dumpFrame sent.
std::vector<std::size_t> drawWithNocturne(const Recording& recording, int dumpFrame = -1,
                                          std::string* dump = nullptr) {
  CountingSink sink;
  TerminalDisplay display(sink, TerminalProfile::from(kTerm, nullptr));
  std::vector<std::size_t> bytes;
  std::size_t before = 0;
  replay(recording, display, [&](int index) {
    bytes.push_back(sink.total - before);
    before = sink.total;
    if (index == dumpFrame && dump) *dump = sink.last;
  });
  return bytes;
}

// The bytes that reach the terminal when draw runs in a process of its own on a pseudo-terminal
// of 80x25 (TERM=xterm-256color): its modes, its way out and the tty's own output processing
// included. 0 when no pseudo-terminal can be had.
template <typename Draw>
std::size_t onTheWire(Draw&& draw) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return 0;
  const std::string slave = ::ptsname(master);
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    const int fd = ::open(slave.c_str(), O_RDWR);
    if (fd < 0) ::_exit(120);
    winsize size{kRows, kColumns, 0, 0};
    ::ioctl(fd, TIOCSWINSZ, &size);
    ::dup2(fd, 0), ::dup2(fd, 1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    ::close(fd), ::close(null), ::close(master);
    ::setenv("TERM", kTerm, 1);
    draw();
    std::fflush(stdout);
    ::_exit(0);
  }
  std::size_t total = 0;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0) {
      total += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the child has gone and the terminal hung up
    }
  }
  ::waitpid(pid, nullptr, 0);
  ::close(master);
  return total;
}

// The program's way of drawing on a real terminal: the session's raw mode and exit bytes.
void drawWithNocturneOnTheTerminal(const Recording& recording) {
  TerminalSession session(0, true, 1, true);
  FdSink sink(1);
  TerminalDisplay display(sink, TerminalProfile::fromEnvironment());
  session.attach(display);
  replay(recording, display, [](int) {});
  session.restore();
}

// The bytes no renderer can go below, update by update: the cheapest of changing the cells in
// place, clearing first (ED) and writing what is not blank, or scrolling the text area by k
// rows first (k line feeds) and changing what still differs, each changed cell costing its
// glyph's bytes (a blank one byte); cursor moves cost nothing. A beep is one byte.
std::vector<std::size_t> lowerBound(const Recording& recording) {
  const auto cellCost = [](const Cell& cell) { return blank(cell) ? 1 : utf8Bytes(cell.ch); };
  const auto rowCost = [&](const Cell* shown, const Cell* wanted) {
    std::size_t n = 0;
    for (int column = 0; column < kColumns; ++column)
      if (!looksSame(shown[column], wanted[column])) n += cellCost(wanted[column]);
    return n;
  };
  const std::array<Cell, kColumns> blankRow{};
  std::vector<std::size_t> bytes;
  Screen shown;  // the terminal starts blank
  std::size_t beeps = 0;
  for (const Event& event : recording.events) {
    if (event.kind == Event::Kind::beep) ++beeps;
    if (event.kind != Event::Kind::present) continue;
    const Screen& frame = recording.frames[event.index];
    std::size_t inPlace = 0, clear = 4;
    for (int row = 1; row <= kRows; ++row) {
      inPlace += rowCost(&shown.at(row, 1), &frame.at(row, 1));
      clear += rowCost(blankRow.data(), &frame.at(row, 1));
    }
    std::size_t best = std::min(inPlace, clear);
    for (int k = 1; k < kTextRows; ++k) {
      std::size_t scrolled =
          static_cast<std::size_t>(k) + rowCost(&shown.at(kRows, 1), &frame.at(kRows, 1));
      for (int row = 1; row <= kTextRows && scrolled < best; ++row) {
        const Cell* from = row + k <= kTextRows ? &shown.at(row + k, 1) : blankRow.data();
        scrolled += rowCost(from, &frame.at(row, 1));
      }
      best = std::min(best, scrolled);
    }
    bytes.push_back(best + std::exchange(beeps, 0));
    shown = frame;
  }
  return bytes;
}

std::size_t sum(const std::vector<std::size_t>& v) {
  std::size_t total = 0;
  for (std::size_t n : v) total += n;
  return total;
}

// The bytes of the updates that followed each key, whatever the renderer.
std::vector<std::size_t> perKey(const Recording& recording,
                                const std::vector<std::size_t>& frames) {
  std::vector<std::size_t> bytes(recording.keys.size(), 0);
  int key = -1;
  for (const Event& event : recording.events) {
    if (event.kind == Event::Kind::key) key = event.index;
    if (event.kind == Event::Kind::present && key >= 0) bytes[key] += frames[event.index];
  }
  return bytes;
}

struct KeyFigures {
  std::size_t count = 0, bytes = 0, most = 0, exact = 0;
  double mean() const { return count ? double(bytes) / double(count) : 0; }
};

KeyFigures keyFigures(const Recording& recording, const std::vector<std::size_t>& costs,
                      KeyRole role) {
  KeyFigures f;
  for (std::size_t i = 0; i < recording.keys.size(); ++i) {
    if (recording.keys[i].role != role) continue;
    ++f.count;
    f.bytes += costs[i];
    f.most = std::max(f.most, costs[i]);
    if (costs[i] == utf8Bytes(recording.keys[i].key.ch)) ++f.exact;
  }
  return f;
}

std::string shown(std::string_view bytes) {
  std::string s;
  for (char c : bytes) {
    if (c == '\x1B')
      s += "ESC";
    else if (c == '\r')
      s += "\\r";
    else if (c == '\n')
      s += "\\n";
    else
      s += c;
  }
  return s;
}

std::size_t escapes(std::string_view bytes) {
  return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\x1B'));
}

// A screen of text, then one console operation, then the update that shows it.
template <typename Operation>
std::string costOf(Operation&& operation) {
  testing::ScriptedKeys keys;
  keys.press(KeyCode::enter);
  keys.press(KeyCode::enter);
  CountingSink sink;
  TerminalDisplay display(sink, TerminalProfile::from("xterm-256color", nullptr));
  Console console(keys, display, false);
  for (int row = 1; row < kTextRows; ++row) console.printLine(std::string(60, 'a' + row % 26));
  console.printText("the last row");
  console.waitKey();
  operation(console);
  console.waitKey();
  return sink.last;
}

}  // namespace
}  // namespace nocturne::bench

// With --frames: the bytes of every update by each renderer, to find where they differ; with
// --frame N: also what nocturne sent for update N.
int main(int argc, char** argv) {
  using namespace nocturne;
  using namespace nocturne::bench;
  const Recording recording = recordTypicalRun();
  const std::string option = argc > 1 ? argv[1] : "";
  const int dumpFrame = option == "--frame" && argc > 2 ? std::atoi(argv[2]) : -1;
  std::string dump;
  const auto nocturneBytes = drawWithNocturne(recording, dumpFrame, &dump);
  const auto cursesPairs = drawWithCurses(recording.frames, CursesColours::pairs);
  const auto cursesDefault = drawWithCurses(recording.frames, CursesColours::defaultPair);
  const auto bound = lowerBound(recording);
  if (option == "--frames" || dumpFrame >= 0) {
    std::printf("update nocturne ncurses(pairs) ncurses(default) bound\n");
    for (std::size_t i = 0; i < recording.frames.size(); ++i)
      std::printf("%zu %zu %zu %zu %zu\n", i, nocturneBytes[i], cursesPairs[i], cursesDefault[i],
                  bound[i]);
    if (dumpFrame >= 0) std::printf("update %d: %s\n", dumpFrame, shown(dump).c_str());
    return 0;
  }

  std::size_t clears = 0, scrolls = 0;
  for (const Event& e : recording.events) {
    clears += e.kind == Event::Kind::cleared;
    scrolls += e.kind == Event::Kind::scrolled;
  }
  const std::size_t ours = sum(nocturneBytes);
  const std::size_t pairs = sum(cursesPairs);
  const std::size_t defaults = sum(cursesDefault);
  const bool defaultBest = defaults < pairs;
  const std::size_t curses = std::min(pairs, defaults);
  const auto& cursesFrames = defaultBest ? cursesDefault : cursesPairs;
  const std::size_t least = sum(bound);

  Table table("Drawing the typical run, typed key by key");
  table.note(std::to_string(recording.keys.size()) + " keys, " +
             std::to_string(recording.frames.size()) + " updates, " + std::to_string(clears) +
             " clears, " + std::to_string(scrolls) + " scrolls");
  const CursesColours bestColours = defaultBest ? CursesColours::defaultPair : CursesColours::pairs;
  const std::size_t oursWire = onTheWire([&] { drawWithNocturneOnTheTerminal(recording); });
  const std::size_t cursesWire =
      onTheWire([&] { drawWithCursesOnTheTerminal(recording.frames, bestColours); });
  table.row("bytes from the renderer: nocturne / ncurses (the fewer of its two colour set-ups)",
            std::to_string(ours) + " / " + std::to_string(curses) + " = " + ratio(ours, curses),
            "");
  table.row("bytes: ncurses, light grey as a colour pair / as the default pair",
            std::to_string(pairs) + " / " + std::to_string(defaults), "");
  table.row(
      "bytes on the wire (a pseudo-terminal, modes and way out included): nocturne / "
      "ncurses",
      std::to_string(oursWire) + " / " + std::to_string(cursesWire) + " = " +
          ratio(oursWire, cursesWire),
      "<= 0.8", oursWire * 5 <= cursesWire * 4);
  table.row(
      "bytes on the wire: nocturne / the true lower bound (cheapest of in place, clear, "
      "scroll by k per update; cursor moves free)",
      std::to_string(oursWire) + " / " + std::to_string(least) + " = " + ratio(oursWire, least),
      "<= 1.2", oursWire * 5 <= least * 6);

  const auto ourKeys = perKey(recording, nocturneBytes);
  const auto cursesKeys = perKey(recording, cursesFrames);
  const auto boundKeys = perKey(recording, bound);
  struct RoleRow {
    KeyRole role;
    const char* name;
  };
  for (RoleRow r : {RoleRow{KeyRole::append, "typed at the end of a reply"},
                    RoleRow{KeyRole::insertMiddle, "typed in the middle, insert mode"},
                    RoleRow{KeyRole::backspaceEnd, "Backspace at the end of a reply"}}) {
    const KeyFigures o = keyFigures(recording, ourKeys, r.role);
    const KeyFigures c = keyFigures(recording, cursesKeys, r.role);
    const KeyFigures b = keyFigures(recording, boundKeys, r.role);
    const std::string head =
        std::string("bytes per key ") + r.name + " (" + std::to_string(o.count) + " keys)";
    const std::string value = fixed(o.mean(), 2) + " (max " + std::to_string(o.most) +
                              "); ncurses " + fixed(c.mean(), 2) + "; bound " + fixed(b.mean(), 2);
    if (r.role == KeyRole::append)
      table.row(head, value, "its UTF-8 bytes, every key", o.exact == o.count);
    else
      table.row(head, value, "");
  }

  const std::string clear = costOf([](Console& c) { c.clearScreen(); });
  table.row(
      "a clear of a full screen: bytes, sequences",
      std::to_string(clear.size()) + ", " + std::to_string(escapes(clear)) + ": " + shown(clear),
      "one clear", clear == "\x1B[H\x1B[2J");
  const std::string newRow = "the new row";
  const std::string scroll = costOf([&newRow](Console& c) {
    c.printLine();
    c.printText(newRow);
  });
  const bool scrollGoal = scroll.size() >= newRow.size() &&
                          scroll.substr(scroll.size() - newRow.size()) == newRow &&
                          scroll.size() - newRow.size() <= 2 && escapes(scroll) == 0;
  table.row("a scroll, then an 11-character row: bytes",
            std::to_string(scroll.size()) + ": " + shown(scroll), "line feed + the row",
            scrollGoal);
  table.print();
  return 0;
}
