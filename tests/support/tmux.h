// The program in a real terminal emulator: tmux runs it in a detached session (80x25 unless
// told otherwise) on a private server; keys go in with send-keys and the screen comes back with
// capture-pane.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"

namespace nocturne::testing {

namespace fs = std::filesystem;

inline std::string run(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

inline std::string shellQuoted(std::string_view text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

using Rows = std::vector<std::string>;

struct Cursor {
  int x, y;
  friend bool operator==(const Cursor&, const Cursor&) = default;
  friend std::ostream& operator<<(std::ostream& o, const Cursor& c) {
    return o << "(" << c.x << ", " << c.y << ")";
  }
};

// One program run in its own tmux server. The pane's shell records the terminal settings
// before and after the run and the exit status, then stays so that the screen can be read.
class Tmux {
 public:
  // redirections: for the program's command line, arguments too; prelude: shell lines run before
  // it; columns, rows: the size of the window.
  explicit Tmux(const std::string& redirections = "", const std::string& prelude = "",
                int columns = 80, int rows = 25) {
    static std::atomic<int> counter{0};
    const std::string id = std::to_string(::getpid()) + "-" + std::to_string(counter++);
    dir_ = fs::temp_directory_path() / ("nocturne-term-" + id);
    fs::create_directories(dir_);
    socket_ = "nocturne-term-" + id;
    rows_ = rows;
    const std::string folder = shellQuoted(dir_.string());
    std::ofstream(dir_ / "run.sh") << "cd " << shellQuoted(dir_.string()) << "\n"
                                   << "ulimit -c 0\n"
                                   << prelude << "\n"
                                   << "stty -g > before\n"
                                   << "sh -c 'echo $$ > pid; exec \"$0\" \"$@\"' "
                                   << shellQuoted(NOCTURNE_BINARY) << " " << redirections << "\n"
                                   << "s=$?\n"
                                   // With job control ("set -m" in the prelude) a stop gives
                                   // the shell back (status 148); resume() brings the program
                                   // to the foreground again, as fg at a prompt does.
                                   << "while [ $s = 148 ]; do\n"
                                   << "  while [ ! -e resume ]; do sleep 0.05; done\n"
                                   << "  rm -f resume; fg; s=$?\n"
                                   << "done\n"
                                   << "stty -g > after\n"
                                   << "echo $s > status.new && mv status.new status\n"
                                   // The pane stays for the test to read until the test's
                                   // folder goes, even when the prelude ignores hang-ups.
                                   << "while [ -d " << folder << " ]; do sleep 0.2; done\n";
    tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " -s t " +
         shellQuoted("sh " + (dir_ / "run.sh").string()));
  }
  ~Tmux() {
    tmux("kill-server");
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string tmux(const std::string& args) const {
    return run("tmux -L " + socket_ + " -f /dev/null " + args + " 2>/dev/null");
  }
  // The window's rows, always as many as it has: those the capture lacks (all of them when it
  // failed) are empty.
  Rows rows(bool colours = false) const {
    std::istringstream in(tmux(std::string("capture-pane -p ") + (colours ? "-e " : "") + "-t t"));
    Rows rows;
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    if (rows.size() < static_cast<std::size_t>(rows_)) rows.resize(static_cast<std::size_t>(rows_));
    return rows;
  }
  Cursor cursor() const {
    std::istringstream in(tmux("display-message -p -t t '#{cursor_x} #{cursor_y}'"));
    Cursor c{-1, -1};
    in >> c.x >> c.y;
    return c;
  }
  void keys(const std::string& names) const { tmux("send-keys -t t " + names); }
  // Keys as the terminal sends them, in batches: "\r" is Enter.
  void type(const std::string& keys) const {
    std::string batch;
    for (char c : keys) {
      batch += c == '\r' ? " Enter" : ' ' + shellQuoted(std::string(1, c));
      if (batch.size() > 200) {
        tmux("send-keys -t t" + batch);
        batch.clear();
      }
    }
    if (!batch.empty()) tmux("send-keys -t t" + batch);
  }
  std::string screen() const { return tmux("capture-pane -p -t t"); }
  bool showsText(const std::string& text) const {
    return eventually([&] { return screen().find(text) != std::string::npos; });
  }
  void text(const std::string& text) const { tmux("send-keys -t t -l " + shellQuoted(text)); }

  // tmux can be run (the tests that need it skip without it).
  static bool available() {
    static const bool found = std::system("tmux -V >/dev/null 2>&1") == 0;
    return found;
  }

  // A bounded poll: true as soon as the condition holds, false after twenty seconds.
  static bool eventually(const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  bool shows(const Rows& screen, Cursor cursor) const {
    return eventually([&] { return rows() == screen && this->cursor() == cursor; });
  }
  bool showsRow(int row, const std::string& text) const {
    return eventually([&] {
      const Rows r = rows();
      return static_cast<int>(r.size()) >= row && r[row - 1] == text;
    });
  }

  std::optional<int> status() const {
    const std::string s = readFile(dir_ / "status");
    if (s.empty()) return std::nullopt;
    return std::stoi(s);
  }
  std::optional<int> waitForExit() const {
    eventually([&] { return status().has_value(); });
    return status();
  }
  pid_t pid() const {
    std::string s;
    eventually([&] { return !(s = readFile(dir_ / "pid")).empty(); });
    return static_cast<pid_t>(std::stol(s));
  }
  std::string settingsBefore() const { return readFile(dir_ / "before"); }
  std::string settingsAfter() const { return readFile(dir_ / "after"); }
  std::string paneTty() const {
    std::string tty = tmux("display-message -p -t t '#{pane_tty}'");
    while (!tty.empty() && tty.back() == '\n') tty.pop_back();
    return tty;
  }
  // The settings of the pane's terminal now, read from outside.
  std::string settingsNow() const { return run("stty -g < " + shellQuoted(paneTty())); }
  // The bytes typed that the program has not read yet.
  int inputWaiting() const {
    const int fd = ::open(paneTty().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    int waiting = -1;
    if (fd >= 0 && ::ioctl(fd, FIONREAD, &waiting) != 0) waiting = -1;
    if (fd >= 0) ::close(fd);
    return waiting;
  }
  // The stopped program goes on in the foreground (see the job control note above).
  void resume() const { std::ofstream(dir_ / "resume").flush(); }
  const fs::path& dir() const { return dir_; }
  // The terminal goes away: the server and its pane close.
  void hangUp() const { tmux("kill-server"); }

 private:
  fs::path dir_;
  std::string socket_;
  int rows_ = 0;
};

// Plays the all-Enter dialogue in both windows at once, key by key, as a user would: y at every
// review, Enter everywhere else, up to the save question. After every key `same` must hold; the
// first time it does not, the two screens are the failure's message. True when it held throughout
// and the sheet's pages were seen on the way.
inline ::testing::AssertionResult playAllEnterInBoth(const Tmux& lead, const Tmux& follow,
                                                     const std::function<bool()>& same) {
  auto both = [&] {
    return ::testing::PrintToString(lead.rows()) + "\n" + ::testing::PrintToString(follow.rows());
  };
  if (!Tmux::eventually(same)) return ::testing::AssertionFailure() << "at the start:\n" << both();
  const std::string save = "Do you want to save the character to a file? (Y/N)?";
  bool sheetSeen = false;
  for (int presses = 0; presses < 400 && !lead.status(); ++presses) {
    const Rows before = lead.rows();
    const Cursor cursorBefore = lead.cursor();
    if (cursorBefore.y < 0 || cursorBefore.y >= static_cast<int>(before.size()))
      return ::testing::AssertionFailure() << "no cursor after " << presses << " keys";
    const std::string& row = before[static_cast<std::size_t>(cursorBefore.y)];
    sheetSeen = sheetSeen || before[21].find("<<PRESS ANY KEY TO CONTINUE>>") != std::string::npos;
    if (row == save) {
      if (sheetSeen) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << "the sheet was never shown";
    }
    const std::string key =
        row.find("Is this okay? (Y/N)?") != std::string::npos ? "y Enter" : "Enter";
    lead.keys(key);
    follow.keys(key);
    Tmux::eventually(
        [&] { return lead.status() || lead.rows() != before || lead.cursor() != cursorBefore; });
    if (!Tmux::eventually(same))
      return ::testing::AssertionFailure() << "after " << presses << " keys:\n" << both();
  }
  return ::testing::AssertionFailure() << "the save question never came";
}

}  // namespace nocturne::testing

// The first line of every test that runs tmux: without it the test is skipped, and says why.
#define NOCTURNE_NEEDS_TMUX()                                                        \
  do {                                                                               \
    if (!::nocturne::testing::Tmux::available())                                     \
      GTEST_SKIP() << "tmux is not installed (Debian package tmux; .ci/run has it)"; \
  } while (false)
