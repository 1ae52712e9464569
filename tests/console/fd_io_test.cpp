#include "console/fd_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace
}  // namespace nocturne
