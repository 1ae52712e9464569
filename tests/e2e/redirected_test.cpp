// The built program with redirected input and output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "support/read_to_end.h"
#include "support/run_program.h"

namespace nocturne {
namespace {

using testing::runProgram;
using testing::TempFolder;

const std::string kIdentityTranscript =
    "\fIf youjust hit enter a line will be put on the character sheet so after it is   \n"
    "printed you can write it in.\n"
    "What is the character's name? Ann\n"
    "Who is the player? \n"
    "What chronicle is the character going to be used for? \n"
    "What is the character's Haven? \n"
    "What is the character's concept? \n"
    "How old is the character? \n"
    "\f"
    "Name: Ann                            \n"
    "Player: _____________________________\n"
    "Chronicle: __________________________\n"
    "Haven: ______________________________\n"
    "Concept: ____________________________\n"
    "Age: ________________________________\n"
    "Is this okay? (Y/N)? Y\n";

TEST(Redirected, TheIdentityStepThenTheEndOfInputReport) {
  TempFolder folder;
  const auto run = runProgram("Ann\n\n\n\n\n\nY\n", folder.path);
  ASSERT_TRUE(run.transcript.starts_with(kIdentityTranscript)) << run.transcript;
  EXPECT_TRUE(run.transcript.ends_with(
      "\nInput past end of file in module NOCTURNE at address 0001:01A4\n"))
      << run.transcript;
  EXPECT_EQ(run.status, 1);
}

TEST(Redirected, ANReplyRepeatsTheIdentityStep) {
  TempFolder folder;
  const auto run = runProgram("A\n\n\n\n\n\nn\r\nAnn\r\n\r\n\r\n\r\n\r\n\r\nY\r\n", folder.path);
  const auto second = run.transcript.find("Is this okay? (Y/N)? n\n");
  ASSERT_NE(second, std::string::npos) << run.transcript;
  EXPECT_TRUE(run.transcript.substr(second + 23).starts_with(kIdentityTranscript))
      << run.transcript;
}

// The replies of the typical run up to the last confirmation: the input ends while the first
// sheet page waits for a key, which ends the program at once, silently.
// Silent, but the run did not finish: status 1.
TEST(Redirected, TheEndOfInputAtAKeyWaitEndsSilently) {
  const auto data = std::filesystem::path(NOCTURNE_TEST_DATA) / "full_runs";
  const std::string replies = testing::readFile(data / "typical.replies");
  std::size_t cut = 0;
  for (int line = 0; line < 85; ++line) cut = replies.find('\n', cut) + 1;
  const std::string full = testing::readFile(data / "typical.transcript");
  // Page 1 ends with its bottom border, the line after the key hint.
  const std::size_t hint = full.find("<<PRESS ANY KEY TO CONTINUE>>");
  const std::size_t pageOne = full.find('\n', full.find('\n', hint) + 1) + 1;

  TempFolder folder;
  const auto run = runProgram(replies.substr(0, cut), folder.path);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.transcript == full.substr(0, pageOne))
      << "the transcript ends with: " << run.transcript.substr(run.transcript.size() - 300);
}

TEST(Redirected, ControlBytesInRepliesNeverReachTheTranscript) {
  TempFolder folder;
  const auto run = runProgram("\x1B[31mA\x07nn\xFF\n", folder.path);
  EXPECT_NE(run.transcript.find("What is the character's name? [31mAnn?\n"), std::string::npos)
      << run.transcript;
  EXPECT_EQ(run.transcript.find('\x1B'), std::string::npos);
  EXPECT_EQ(run.transcript.find('\x07'), std::string::npos);
}

TEST(Redirected, AClosedOutputEndsQuietly) {
  TempFolder folder;
  const std::string command =
      "cd '" + folder.path.string() + "' && printf 'Ann\\n' | " + NOCTURNE_BINARY + " >&-; echo $?";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[64] = {};
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, pipe);
  ::pclose(pipe);
  EXPECT_EQ(std::string(buffer, n), "1\n");  // not killed by a signal, no spinning
}

// A program that drives this one through pipes sees each question before it answers it: what
// is held back goes out before every read that may wait.
TEST(Redirected, EachQuestionReachesAPipeBeforeItsReplyIsRead) {
  TempFolder folder;
  int keys[2], screen[2];
  ASSERT_EQ(::pipe2(keys, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(screen, O_CLOEXEC), 0);
  const pid_t pid = testing::startProgram(folder.path, keys[0], screen[1]);
  ::close(keys[0]);
  ::close(screen[1]);
  std::string seen;
  // Reads until the text shows; false when the program ends first or shows nothing for 20 s.
  auto awaitText = [&](std::string_view text) {
    while (seen.find(text) == std::string::npos) {
      pollfd ready{screen[0], POLLIN, 0};
      char buffer[4096];
      if (::poll(&ready, 1, 20000) <= 0) return false;
      const ssize_t n = ::read(screen[0], buffer, sizeof buffer);
      if (n <= 0) return false;
      seen.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  };
  EXPECT_TRUE(awaitText("What is the character's name? ")) << seen;
  ASSERT_EQ(::write(keys[1], "Ann\n", 4), 4);
  EXPECT_TRUE(awaitText("Who is the player? ")) << seen;
  ::close(keys[1]);
  EXPECT_TRUE(awaitText("Input past end of file")) << seen;
  ::close(screen[0]);
  EXPECT_EQ(testing::waitForProgram(pid), 1);
}

// A parent may hand over a pipe that it made non-blocking. The program waits for a late reader
// or writer: a full pipe is no lost terminal, and an empty one is not the end of input.
class NonBlockingPipe : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe2(pipe_, O_CLOEXEC), 0);
    // More than a pipe holds: the identity step answered "n" again and again.
    for (int i = 0; i < 300; ++i) replies_ += "Ann\n\n\n\n\n\nn\n";
    expected_ = runProgram(replies_, folder_.path);
    ASSERT_GT(expected_.transcript.size(), 2u * 65536);
  }
  void TearDown() override {
    for (int fd : pipe_)
      if (fd >= 0) ::close(fd);
  }
  void closeEnd(int end) {
    ::close(pipe_[end]);
    pipe_[end] = -1;
  }
  static void nonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }
  static void lateBy() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

  TempFolder folder_;
  int pipe_[2] = {-1, -1};
  std::string replies_;
  testing::ProgramRun expected_;
};

TEST_F(NonBlockingPipe, OutputWaitsForALateReader) {
  const auto input = folder_.path / "replies";
  std::ofstream(input, std::ios::binary) << replies_;
  const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
  nonBlocking(pipe_[1]);
  const pid_t pid = testing::startProgram(folder_.path, in, pipe_[1]);
  ::close(in);
  closeEnd(1);
  lateBy();
  const std::string transcript = testing::readToEnd(pipe_[0]);
  EXPECT_EQ(testing::waitForProgram(pid), expected_.status);
  EXPECT_EQ(transcript.size(), expected_.transcript.size());
  EXPECT_TRUE(transcript == expected_.transcript);
}

TEST_F(NonBlockingPipe, InputWaitsForALateWriter) {
  const auto output = folder_.path / "transcript";
  const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  nonBlocking(pipe_[0]);
  const pid_t pid = testing::startProgram(folder_.path, pipe_[0], out);
  ::close(out);
  closeEnd(0);
  lateBy();
  std::signal(SIGPIPE, SIG_IGN);  // a program that took the empty pipe for the end is gone
  ASSERT_EQ(::write(pipe_[1], replies_.data(), replies_.size()),
            static_cast<ssize_t>(replies_.size()));
  closeEnd(1);
  EXPECT_EQ(testing::waitForProgram(pid), expected_.status);
  const std::string transcript = testing::readFile(output);
  EXPECT_EQ(transcript.size(), expected_.transcript.size());
  EXPECT_TRUE(transcript == expected_.transcript);
}

}  // namespace
}  // namespace nocturne
