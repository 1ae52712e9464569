// Signals from outside while the program runs in a real terminal: during a key wait, and in the
// middle of drawing the sheet. Each time the terminal settings are given back and the process
// dies by that signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;
using nocturne::testing::Tmux;

constexpr std::array kSignals = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGSEGV};

// The keys of a whole dialogue up to the sheet: Enter (a random pick, an empty text) at every
// question, y at each confirmation, any key at the three Abilities summary pages. Counts per
// step: identity, sex and clan, Nature and Demeanor, Disciplines, Attributes, Abilities (with
// the summary pages), Backgrounds, Road and Virtues.
constexpr std::array kRepliesPerStep = {6, 2, 2, 3, 18, 33, 5, 8};
std::string keysThroughStep(std::size_t steps) {
  std::string keys;
  for (std::size_t s = 0; s < steps; ++s) keys += std::string(kRepliesPerStep[s], '\r') + "y\r";
  return keys;
}
// Up to the first summary page of the Abilities step, where the program waits for a key.
std::string keysToFirstKeyWait() {
  return keysThroughStep(5) + std::string(30, '\r');
}

// (At a prompt with a reply half typed is tested with the other terminal tests.)
TEST(Signals, DuringAKeyWaitTheTerminalIsGivenBack) {
  for (const int signal : kSignals) {
    SCOPED_TRACE(strsignal(signal));
    Tmux t;
    ASSERT_TRUE(t.showsText("What is the character's name?")) << t.screen();
    t.type(keysToFirstKeyWait());
    ASSERT_TRUE(t.showsText("PRESS ANY KEY TO CONTINUE")) << t.screen();
    ::kill(t.pid(), signal);
    EXPECT_EQ(t.waitForExit(), 128 + signal) << t.screen();
    EXPECT_EQ(t.settingsAfter(), t.settingsBefore());
  }
}

// In the middle of drawing the sheet. tmux always keeps up with the output, so here the test is
// the terminal emulator itself: a pseudo-terminal whose output it stops reading once the
// buffer is nearly full, so that the program blocks part way through writing the sheet.
class OwnTerminal {
 public:
  OwnTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    slavePath_ = ::ptsname(master_);
    // The test's own descriptor on the terminal, to read its settings from outside.
    slave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
    winsize size{25, 80, 0, 0};
    ::ioctl(slave_, TIOCSWINSZ, &size);
  }
  ~OwnTerminal() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  bool ready() const { return slave_ >= 0; }

  bool start() {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      const int fd = ::open(slavePath_.c_str(), O_RDWR);
      if (fd < 0) ::_exit(120);
      ::dup2(fd, 0), ::dup2(fd, 1), ::dup2(fd, 2);
      if (fd > 2) ::close(fd);
      ::close(master_), ::close(slave_);
      if (::chdir(fs::temp_directory_path().c_str()) != 0) ::_exit(121);
      ::execl(NOCTURNE_BINARY, NOCTURNE_BINARY, static_cast<char*>(nullptr));
      ::_exit(122);
    }
    return pid_ > 0;
  }
  pid_t pid() const { return pid_; }

  termios settings() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }
  void type(const std::string& keys) const {
    [[maybe_unused]] const ssize_t n = ::write(master_, keys.data(), keys.size());
  }
  // Reads the output for as long as it keeps coming (up to the quiet time), into output.
  void drain(std::chrono::milliseconds quiet) {
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(quiet.count())) <= 0) return;
      char buffer[8192];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) return;
      output.append(buffer, static_cast<std::size_t>(n));
    }
  }
  bool readUntil(const std::string& text) {
    return Tmux::eventually([&] {
      drain(std::chrono::milliseconds(10));
      return output.find(text) != std::string::npos;
    });
  }
  // Fills the terminal's output buffer from the test's side until it takes no more.
  std::size_t fillOutput() const {
    const int fd = ::open(slavePath_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    const std::string filler(512, ' ');
    std::size_t total = 0;
    for (ssize_t n; (n = ::write(fd, filler.data(), filler.size())) > 0;)
      total += static_cast<std::size_t>(n);
    ::close(fd);
    return total;
  }
  // Reads exactly as much output as is waiting, up to size bytes.
  std::string take(std::size_t size) {
    std::string got(size, '\0');
    const ssize_t n = ::read(master_, got.data(), size);
    got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return got;
  }
  // Drains the output until the program ends; how it ended.
  int waitForSignal() {
    int status = 0;
    const bool ended = Tmux::eventually([&] {
      drain(std::chrono::milliseconds(10));
      return ::waitpid(pid_, &status, WNOHANG) == pid_;
    });
    if (!ended) return -1;
    pid_ = -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 1000 + WEXITSTATUS(status);
  }

  std::string output;

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
  pid_t pid_ = -1;
};

bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// True while the process is inside a write to its standard output (from /proc: the system
// call it sleeps in, with its first argument).
bool blockedWritingTheScreen(pid_t pid) {
  return nocturne::testing::readFile("/proc/" + std::to_string(pid) + "/syscall")
      .starts_with("1 0x1 ");
}

TEST(Signals, InTheMiddleOfDrawingTheSheetTheTerminalIsGivenBack) {
  for (const int signal : kSignals) {
    SCOPED_TRACE(strsignal(signal));
    OwnTerminal term;
    ASSERT_TRUE(term.ready());
    const termios before = term.settings();
    ASSERT_TRUE(term.start());
    ASSERT_TRUE(term.readUntil("name?"));
    // Everything up to the last confirmation, answered but for its Enter.
    const std::string keys = keysThroughStep(kRepliesPerStep.size());
    term.type(keys.substr(0, keys.size() - 1));
    ASSERT_TRUE(term.readUntil("Strength"));  // well into the dialogue
    term.drain(std::chrono::milliseconds(500));
    ASSERT_EQ(term.output.find("<<PRESS ANY KEY TO CONTINUE>>"), std::string::npos);
    // Stop reading and fill the buffer; then Enter draws the sheet, whose output blocks in
    // a write to the terminal. A little room lets a piece of it through, and it blocks again.
    ASSERT_GT(term.fillOutput(), 0u);
    term.type("\r");
    ASSERT_TRUE(Tmux::eventually([&] { return blockedWritingTheScreen(term.pid()); }))
        << "system call: "
        << nocturne::testing::readFile("/proc/" + std::to_string(term.pid()) + "/syscall");
    term.take(2048);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(blockedWritingTheScreen(term.pid()));
    ::kill(term.pid(), signal);
    EXPECT_EQ(term.waitForSignal(), signal);
    // The end of the sheet's first page never reached the terminal; the way out did.
    EXPECT_EQ(term.output.find("<<PRESS ANY KEY TO CONTINUE>>"), std::string::npos);
    EXPECT_NE(term.output.rfind("\x1B[?25h"), std::string::npos);  // the cursor shown again
    EXPECT_TRUE(sameSettings(term.settings(), before));
  }
}

}  // namespace
