#include "console/fd_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace nocturne {
namespace {

using namespace std::chrono_literals;

// A pipe whose ends are made non-blocking, as a parent process may hand them over.
struct Pipe {
  Pipe() {
    if (::pipe2(fd, O_CLOEXEC | O_NONBLOCK) != 0) fd[0] = fd[1] = -1;
  }
  ~Pipe() {
    for (int f : fd)
      if (f >= 0) ::close(f);
  }
  void closeEnd(int end) {
    ::close(fd[end]);
    fd[end] = -1;
  }
  int fd[2];
};

// A read waits for a late writer; then the end of input is told from an error.
TEST(FdIo, ReadsWaitForDataThenTellTheEndFromAnError) {
  Pipe p;
  ASSERT_GE(p.fd[0], 0);
  std::thread late([&p] {
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(::write(p.fd[1], "key", 3), 3);
    p.closeEnd(1);
  });
  char buffer[16];
  const io::ReadResult got = io::readSome(p.fd[0], buffer, sizeof buffer);
  late.join();
  EXPECT_EQ(std::string(buffer, got.bytes), "key");
  EXPECT_TRUE(io::readSome(p.fd[0], buffer, sizeof buffer).ended());
  const io::ReadResult bad = io::readSome(-1, buffer, sizeof buffer);
  EXPECT_FALSE(bad.ended());
  EXPECT_EQ(bad.error, EBADF);
}

// A write to a full pipe waits for the reader and goes on where it stopped; with a bound on the
// wait it gives up with ETIMEDOUT; with no reader it reports EPIPE.
TEST(FdIo, WritesContinueAfterAFullPipeOrGiveUp) {
  std::signal(SIGPIPE, SIG_IGN);
  Pipe p;
  ASSERT_GE(p.fd[0], 0);
  const std::string bytes(256 * 1024, 'x');  // four times what the pipe holds
  std::string received;
  std::thread late([&] {
    std::this_thread::sleep_for(50ms);
    char buffer[4096];
    while (received.size() < bytes.size()) {
      const io::ReadResult got = io::readSome(p.fd[0], buffer, sizeof buffer);
      if (got.bytes == 0) break;
      received.append(buffer, got.bytes);
    }
  });
  EXPECT_EQ(io::writeAll(p.fd[1], bytes), 0);
  late.join();
  EXPECT_TRUE(received == bytes) << received.size();

  EXPECT_EQ(io::writeAll(p.fd[1], bytes, 50), ETIMEDOUT);  // nobody reads now
  p.closeEnd(0);
  EXPECT_EQ(io::writeAll(p.fd[1], "x"), EPIPE);
}

TEST(FdIo, AWaitTellsWhichDescriptorIsReadyOrThatTheTimeRanOut) {
  Pipe a, b;
  ASSERT_GE(b.fd[1], 0);
  EXPECT_EQ(io::waitReady({a.fd[0], b.fd[0]}, 20), 0);
  ASSERT_EQ(::write(b.fd[1], "!", 1), 1);
  EXPECT_EQ(io::waitReady({a.fd[0], b.fd[0]}, io::kForever), 2);
  EXPECT_EQ(io::waitReady({a.fd[1]}, 0, true), 1);  // room to write
}

// SIGUSR1 with a handler that does nothing and no SA_RESTART, as the terminal's stop handler
// is: a blocking call it interrupts fails with EINTR. Given back at the end.
class Interrupter {
 public:
  Interrupter() {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGUSR1, &action, &before_);
  }
  ~Interrupter() {
    stop();
    ::sigaction(SIGUSR1, &before_, nullptr);
  }
  // Signals the thread every 10 ms until stopped, or for the time given.
  void interrupt(pthread_t thread, std::chrono::milliseconds length = 5s) {
    signaller_ = std::thread([this, thread, length] {
      const auto end = std::chrono::steady_clock::now() + length;
      while (!stopped_ && std::chrono::steady_clock::now() < end) {
        ::pthread_kill(thread, SIGUSR1);
        std::this_thread::sleep_for(10ms);
      }
      finished_ = true;
    });
  }
  void stop() {
    stopped_ = true;
    if (signaller_.joinable()) signaller_.join();
  }
  bool finished() const { return finished_; }

 private:
  struct sigaction before_ {};
  std::thread signaller_;
  std::atomic<bool> stopped_ = false, finished_ = false;
};

// Blocking reads and writes, and waits, that a signal interrupts go on: the bytes still come
// and go whole, and a wait still ends when its time is up, not later, however often it is cut.
TEST(FdIo, InterruptedCallsGoOn) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);  // blocking, so that the calls wait in the kernel
  Interrupter signals;
  signals.interrupt(::pthread_self(), 150ms);
  std::thread late([&] {
    std::this_thread::sleep_for(100ms);
    ASSERT_EQ(::write(fds[1], "key", 3), 3);
  });
  char buffer[16];
  const io::ReadResult got = io::readSome(fds[0], buffer, sizeof buffer);
  late.join();
  signals.stop();
  EXPECT_EQ(got.error, 0);
  EXPECT_EQ(std::string(buffer, got.bytes), "key");

  const std::string bytes(256 * 1024, 'x');
  std::string received;
  Interrupter writing;
  writing.interrupt(::pthread_self(), 150ms);
  std::thread reader([&] {
    std::this_thread::sleep_for(100ms);
    char piece[4096];
    while (received.size() < bytes.size()) {
      const io::ReadResult some = io::readSome(fds[0], piece, sizeof piece);
      if (some.bytes == 0) break;
      received.append(piece, some.bytes);
    }
  });
  EXPECT_EQ(io::writeAll(fds[1], bytes), 0);
  reader.join();
  writing.stop();
  EXPECT_EQ(received.size(), bytes.size());

  // Cut every 10 ms for 5 s, a wait of 100 ms runs out while the signals still come.
  Interrupter waiting;
  waiting.interrupt(::pthread_self());
  EXPECT_EQ(io::waitReady({fds[0]}, 100), 0);
  EXPECT_FALSE(waiting.finished());
  waiting.stop();
  ::close(fds[0]), ::close(fds[1]);
}

// A failed write reports its errno and leaves errno as it was, for a signal handler's caller.
TEST(FdIo, AWriteLeavesErrnoAsItWas) {
  std::signal(SIGPIPE, SIG_IGN);
  Pipe p;
  ASSERT_GE(p.fd[0], 0);
  p.closeEnd(0);
  errno = EDOM;
  EXPECT_EQ(io::writeAll(p.fd[1], "x"), EPIPE);
  EXPECT_EQ(errno, EDOM);
  io::wake(p.fd[1]);
  EXPECT_EQ(errno, EDOM);
}

}  // namespace
}  // namespace nocturne
