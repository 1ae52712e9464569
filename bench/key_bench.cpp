// One key at a time. Over a pseudo-terminal: the time from a key written to the first byte of
// its echo read back, for nocturne at a reply and for cat in raw mode in the same run (median
// and 99th percentile of 1,000 keys each), and the system calls the program makes per key
// (with strace, where installed). In process: the time from the key's read returning to the
// write of its echo starting, and the instructions that takes (with perf events, where the
// kernel lets us count them).
#include <fcntl.h>
#include <linux/perf_event.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/clock.h"
#include "bench/table.h"
#include "console/console.h"
#include "terminal/terminal_display.h"

namespace nocturne::bench {
namespace {

constexpr int kKeys = 1000;

double nowNs() {
  return monotonicSeconds() * 1e9;
}

// A program on a pseudo-terminal of 80x25 of its own.
class OnPty {
 public:
  explicit OnPty(std::vector<std::string> argv) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const std::string slave = ::ptsname(master_);
    const std::string folder = std::filesystem::temp_directory_path().string();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      const int fd = ::open(slave.c_str(), O_RDWR);
      if (fd < 0) ::_exit(120);
      winsize size{25, 80, 0, 0};
      ::ioctl(fd, TIOCSWINSZ, &size);
      ::dup2(fd, 0), ::dup2(fd, 1), ::dup2(fd, 2);
      ::close(fd), ::close(master_);
      if (::chdir(folder.c_str()) != 0) ::_exit(121);
      ::setenv("TERM", "xterm-256color", 1);
      std::vector<char*> args;
      for (auto& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      ::execvp(args[0], args.data());
      ::_exit(122);
    }
  }
  ~OnPty() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  // Reads until text has shown (false after 10 s).
  bool awaitText(const std::string& text) {
    std::string seen;
    const double deadline = nowNs() + 10e9;
    while (seen.find(text) == std::string::npos) {
      if (nowNs() > deadline || !readSome(seen, 100)) return false;
    }
    return true;
  }
  // Appends what arrives within waitMs; false when nothing did.
  bool readSome(std::string& into, int waitMs) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  // The time from each key written to the first byte read back; keys alternate between a
  // letter and Backspace, so that a reply never grows.
  std::vector<double> roundTrips(int keys) {
    std::vector<double> times;
    for (int i = 0; i < keys; ++i) {
      const double time = roundTrip(i);
      if (time < 0) break;
      times.push_back(time);
    }
    return times;
  }
  // The i-th key's round trip, ns; -1 when no echo came.
  double roundTrip(int i) {
    std::string ignored;
    const char key = i % 2 == 0 ? 'a' : '\x7F';
    const double start = nowNs();
    if (::write(master_, &key, 1) != 1 || !readSome(ignored, 5000)) return -1;
    const double time = nowNs() - start;
    while (readSome(ignored, 2)) {  // the rest of this key's echo
    }
    return time;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size())))];
}

// The system calls the program makes per key at a reply, counted by strace.
double syscallsPerKey(const std::string& trace) {
  std::ifstream in(trace);
  std::string line;
  std::size_t calls = 0;
  bool counting = false;
  while (std::getline(in, line)) {
    if (!counting && line.find("read(0, \"a\"") != std::string::npos) counting = true;
    if (counting && line.find('(') != std::string::npos && line.find("+++") == std::string::npos &&
        line.find("---") == std::string::npos && line.find("resumed>") == std::string::npos)
      ++calls;
  }
  return double(calls) / kKeys;
}

// In process: a key's read returning, and the write of its echo starting.
struct Stamps {
  std::vector<double> returned, written;
};

class TimingKeyboard : public Keyboard {
 public:
  explicit TimingKeyboard(Stamps& stamps) : stamps_(stamps) {}
  Key readKey() override {
    if (given_ == kKeys) return {KeyCode::enter};
    const Key key = given_++ % 2 == 0 ? Key{KeyCode::character, 'a'} : Key{KeyCode::backspace};
    stamps_.returned.push_back(nowNs());
    return key;
  }

 private:
  Stamps& stamps_;
  int given_ = 0;
};

class TimingSink : public ByteSink {
 public:
  explicit TimingSink(Stamps& stamps) : stamps_(stamps) {}
  void write(std::string_view) override {
    if (stamps_.written.size() < stamps_.returned.size()) stamps_.written.push_back(nowNs());
  }

 private:
  Stamps& stamps_;
};

// Counts the instructions this process runs in user space while it is on; -1: not allowed.
class InstructionCounter {
 public:
  InstructionCounter() {
    perf_event_attr attr{};
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    fd_ = static_cast<int>(::syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
  }
  ~InstructionCounter() {
    if (fd_ >= 0) ::close(fd_);
  }
  void start() {
    if (fd_ >= 0) ::ioctl(fd_, PERF_EVENT_IOC_RESET, 0), ::ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
  }
  long long stop() {
    if (fd_ < 0) return -1;
    ::ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
    long long count = 0;
    return ::read(fd_, &count, sizeof count) == sizeof count ? count : -1;
  }

 private:
  int fd_ = -1;
};

}  // namespace
}  // namespace nocturne::bench

int main() {
  using namespace nocturne;
  using namespace nocturne::bench;
  std::signal(SIGPIPE, SIG_IGN);
  Table table("One key at a time (" + std::to_string(kKeys) + " keys: a letter and Backspace)");
  table.note("a pseudo-terminal, TERM=xterm-256color");

  // Key by key in turn, so that the machine's load falls on both alike.
  std::vector<double> ours, cat;
  {
    OnPty program({NOCTURNE_BINARY});
    OnPty peer({"/bin/sh", "-c", "stty raw -echo; echo ready; exec cat"});
    if (program.awaitText("name?") && peer.awaitText("ready")) {
      for (int i = 0; i < kKeys; ++i) {
        const double a = program.roundTrip(i), b = peer.roundTrip(i);
        if (a < 0 || b < 0) break;
        ours.push_back(a), cat.push_back(b);
      }
    }
  }
  const auto us = [](double ns) { return fixed(ns / 1e3, 1); };
  for (const auto& [name, p] : {std::pair{"median", 0.5}, std::pair{"99th percentile", 0.99}}) {
    const double a = percentile(ours, p), b = percentile(cat, p);
    table.row(std::string("key to echo over the terminal, ") + name + ": nocturne / cat, us",
              us(a) + " / " + us(b) + " = " + ratio(a, b), "<= 1.1", a <= b * 1.1);
  }

  if (std::system("command -v strace >/dev/null 2>&1") == 0) {
    const std::string trace = std::filesystem::temp_directory_path() / "nocturne-keys.strace";
    double calls = 0, catCalls = 0;
    {
      OnPty traced({"strace", "-o", trace, NOCTURNE_BINARY});
      if (traced.awaitText("name?")) traced.roundTrips(kKeys);
    }
    calls = syscallsPerKey(trace);
    {
      OnPty traced(
          {"strace", "-f", "-o", trace, "/bin/sh", "-c", "stty raw -echo; echo ready; exec cat"});
      if (traced.awaitText("ready")) traced.roundTrips(kKeys);
    }
    catCalls = syscallsPerKey(trace);
    table.row("system calls per key (strace): nocturne at a reply / cat",
              fixed(calls, 2) + " / " + fixed(catCalls, 2), "<= 3 (2 where the platform allows)",
              calls <= 3.0);
    std::filesystem::remove(trace);
  }

  // In process: the reply typed on a console that draws with the terminal display.
  Stamps stamps;
  TimingKeyboard keys(stamps);
  TimingSink sink(stamps);
  TerminalDisplay display(sink, TerminalProfile::from("xterm-256color", nullptr));
  Console console(keys, display, false);
  InstructionCounter counter;
  counter.start();
  console.askText("What is the character's name");
  const long long instructions = counter.stop();
  std::vector<double> echo;
  for (std::size_t i = 0; i < stamps.written.size(); ++i)
    echo.push_back(stamps.written[i] - stamps.returned[i]);
  const double median = percentile(echo, 0.5);
  table.row("in process, a key's read returning to its echo's write starting: median, ns",
            fixed(median, 0) + " (99th percentile " + fixed(percentile(echo, 0.99), 0) + ")",
            "< 1000", median < 1000);
  table.row("in process, instructions per key (editing, screen, drawing)",
            instructions < 0 ? std::string("n/a (perf events not allowed)")
                             : fixed(double(instructions) / kKeys, 0),
            "");
  table.print();
  return 0;
}
