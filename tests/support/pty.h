// The program on a pseudo-terminal of the test's own: the test is the terminal emulator, so it
// types exact bytes, with exact pauses, and reads exactly the bytes the program writes.
#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/tmux.h"

extern char** environ;

namespace nocturne::testing {

class Pty {
 public:
  Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    slavePath_ = ::ptsname(master_);
    // The test's own descriptor on the terminal, to read its settings from outside.
    slave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
    winsize size{25, 80, 0, 0};
    ::ioctl(slave_, TIOCSWINSZ, &size);
  }
  ~Pty() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  // Starts the program in the temporary folder with the terminal as its controlling terminal.
  // environment: NAME=value settings on top of the test's own ("NAME=" sets it empty, a bare
  // NAME unsets it); screenFile: standard output goes there instead of the terminal.
  bool start(const std::vector<std::string>& environment = {}, const std::string& screenFile = "") {
    std::vector<std::string> settings;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      bool replaced = false;
      for (const auto& s : environment)
        replaced = replaced || entry.substr(0, entry.find('=')) == s.substr(0, s.find('='));
      if (!replaced) settings.push_back(entry);
    }
    for (const auto& s : environment)
      if (s.find('=') != std::string::npos) settings.push_back(s);
    std::vector<char*> envp;
    for (auto& s : settings) envp.push_back(s.data());
    envp.push_back(nullptr);
    const std::string folder = std::filesystem::temp_directory_path().string();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      const int fd = ::open(slavePath_.c_str(), O_RDWR);
      if (fd < 0) ::_exit(120);
      ::dup2(fd, 0), ::dup2(fd, 1), ::dup2(fd, 2);
      if (fd > 2) ::close(fd);
      if (!screenFile.empty()) {
        const int out = ::open(screenFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0) ::_exit(121);
        ::dup2(out, 1);
        ::close(out);
      }
      ::close(master_), ::close(slave_);
      if (::chdir(folder.c_str()) != 0) ::_exit(122);
      ::execle(NOCTURNE_BINARY, NOCTURNE_BINARY, static_cast<char*>(nullptr), envp.data());
      ::_exit(123);
    }
    return pid_ > 0;
  }
  pid_t pid() const { return pid_; }
  bool ready() const { return slave_ >= 0; }
  // The terminal's side, for code run in the test's own process.
  int terminal() const { return slave_; }
  // The program has ended (its status is left for waitForExit).
  bool ended() const {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid_;
  }

  termios settings() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }
  void setSettings(const termios& t) const { ::tcsetattr(slave_, TCSANOW, &t); }

  void type(std::string_view keys) const {
    [[maybe_unused]] const ssize_t n = ::write(master_, keys.data(), keys.size());
  }
  // Reads the output for as long as it keeps coming (up to the quiet time), into output.
  void drain(std::chrono::milliseconds quiet) {
    for (;;) {
      fd_set ready;
      FD_ZERO(&ready);
      FD_SET(master_, &ready);
      timeval wait{0, static_cast<suseconds_t>(quiet.count() * 1000)};
      if (::select(master_ + 1, &ready, nullptr, nullptr, &wait) <= 0) return;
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
    // Again after a pause, until nothing more goes in: the kernel moves what was written to
    // the reading side's buffer a little later, which makes room that a short screen could
    // slip through.
    for (std::size_t round = 0, before = 1; total != before && round < 50; ++round) {
      before = total;
      for (ssize_t n; (n = ::write(fd, filler.data(), filler.size())) > 0;)
        total += static_cast<std::size_t>(n);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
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
  // Reads the output until the program ends: its exit status, 128 + a signal, or -1 when it
  // does not end in time. pressing is typed, and again every half second, for a key wait that
  // drops the keys typed during its pause ("Hit any key to return to system").
  int waitForExit(std::string_view pressing = {}) {
    int status = 0;
    auto pressed = std::chrono::steady_clock::now();
    type(pressing);
    const bool ended = Tmux::eventually([&] {
      drain(std::chrono::milliseconds(10));
      if (std::chrono::steady_clock::now() - pressed > std::chrono::milliseconds(500)) {
        type(pressing);
        pressed = std::chrono::steady_clock::now();
      }
      return ::waitpid(pid_, &status, WNOHANG) == pid_;
    });
    if (!ended) return -1;
    pid_ = -1;
    drain(std::chrono::milliseconds(10));
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  }

  std::string output;

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
  pid_t pid_ = -1;
};

inline bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace nocturne::testing
