// The built program against hostile input and a hostile environment: huge and binary replies,
// closed or failing standard streams, and a terminal that hangs up in the middle of a reply.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"

namespace nocturne {
namespace {

using testing::readFile;
using testing::TempFolder;
namespace fs = std::filesystem;

const fs::path kFullRuns = fs::path(NOCTURNE_TEST_DATA) / "full_runs";

// How a child ended, with its peak resident size.
struct Ending {
  bool exited = false;
  int status = -1;  // exit status, or the signal that killed it
  long peakKiB = 0;
};

// Waits for the child with a bounded poll; a child still running after a minute is killed and
// reported as killed by SIGKILL, so a program that spins fails the test instead of hanging it.
Ending waitFor(pid_t pid) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid, SIGKILL);
      ::wait4(pid, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Ending e;
  e.exited = WIFEXITED(status);
  e.status = e.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  e.peakKiB = usage.ru_maxrss;
  return e;
}

// Starts the program in the folder with standard input and output set up by the actions;
// the standard error goes to the folder's ".errors".
pid_t spawnProgram(const fs::path& folder, posix_spawn_file_actions_t& actions) {
  const fs::path errorFile = folder / ".errors";
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  const char* argv[] = {NOCTURNE_BINARY, nullptr};
  // The default disposition of SIGPIPE, as a shell would give it, whatever the test runner has.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  if (posix_spawn(&pid, NOCTURNE_BINARY, &actions, &attributes, const_cast<char**>(argv),
                  environ) != 0)
    pid = -1;
  posix_spawnattr_destroy(&attributes);
  return pid;
}

Ending runToEnd(const fs::path& folder, posix_spawn_file_actions_t& actions, std::string* errors) {
  const pid_t pid = spawnProgram(folder, actions);
  if (pid < 0) return {};
  const Ending ending = waitFor(pid);
  if (errors) *errors = readFile(folder / ".errors");
  return ending;
}

// The program with its standard input as setInput leaves it and its output written to output.
Ending runInto(const fs::path& folder,
               const std::function<void(posix_spawn_file_actions_t&)>& setInput,
               const fs::path& output, std::string* errors = nullptr) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  setInput(actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const Ending ending = runToEnd(folder, actions, errors);
  posix_spawn_file_actions_destroy(&actions);
  return ending;
}

Ending runWithFiles(const fs::path& folder, const fs::path& input, const fs::path& output,
                    std::string* errors = nullptr) {
  return runInto(
      folder,
      [&](posix_spawn_file_actions_t& actions) {
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
      },
      output, errors);
}

// Every byte of the transcript is UTF-8 with no control character but "\n" and "\f", C1
// controls included; returns the offset of the first offender, or nothing.
std::optional<std::size_t> firstControl(const std::string& transcript) {
  for (std::size_t i = 0; i < transcript.size(); ++i) {
    const auto b = static_cast<unsigned char>(transcript[i]);
    if ((b < 32 && b != '\n' && b != '\f') || b == 127) return i;
    if (b == 0xC2 && i + 1 < transcript.size() &&
        static_cast<unsigned char>(transcript[i + 1]) < 0xA0)
      return i;  // U+0080 to U+009F
  }
  return std::nullopt;
}

TEST(HostileInput, AHundredMegabyteLineIsReadInBoundedMemory) {
  TempFolder folder;
  const fs::path input = folder.path / "huge.replies";
  {
    std::ofstream out(input, std::ios::binary);
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 100; ++i) out << block;
    out << "\n\n\n\n\n\nY\n";
  }
  const Ending ending = runWithFiles(folder.path, input, folder.path / "transcript");
  std::fprintf(stderr, "peak resident size for a 100 MB line: %ld KiB\n", ending.peakKiB);
  EXPECT_TRUE(ending.exited);
  EXPECT_EQ(ending.status, 1);  // the end of input after the identity step
  EXPECT_LT(ending.peakKiB, 64 * 1024);
  // The reply keeps its first 255 characters, shown over four rows after the prompt.
  const std::string transcript = readFile(folder.path / "transcript");
  const std::string prompt = "What is the character's name? ";
  const std::size_t at = transcript.find(prompt);
  ASSERT_NE(at, std::string::npos);
  const std::size_t first = 80 - prompt.size();
  const std::string expected = std::string(first, 'x') + "\n" + std::string(80, 'x') + "\n" +
                               std::string(80, 'x') + "\n" + std::string(255 - first - 160, 'x') +
                               "\n";
  EXPECT_EQ(transcript.substr(at + prompt.size(), expected.size()), expected);
  EXPECT_LT(transcript.size(), 64u * 1024);
}

std::vector<std::string> lines(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> result;
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// NUL, the other control bytes but TAB and the line ends, and DEL are dropped from a reply: a
// whole run with them around and between the characters of every reply is the clean run. (The
// empty lines stay clean: some of them answer key waits, where any byte is a key.)
TEST(HostileInput, ControlBytesInEveryReplyAreDropped) {
  std::string controls;
  for (int b = 0; b < 32; ++b)
    if (b != '\t' && b != '\n' && b != '\r') controls += static_cast<char>(b);
  controls += '\x7F';
  std::string replies;
  for (const std::string& line : lines(kFullRuns / "typical.replies")) {
    if (line.empty()) {
      replies += "\n";
      continue;
    }
    replies += controls;
    for (char c : line) {
      replies += c;
      replies.append(controls, 0, 3);
    }
    replies += controls + "\n";
  }
  TempFolder folder;
  const auto run = testing::runProgram(replies, folder.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.transcript, readFile(kFullRuns / "typical.transcript"));
}

// Each reply of a run carries, in turn, NULs, escape sequences, a C1 control, overlong,
// surrogate and out-of-range UTF-8, a cut sequence and every byte but the line ends; the run
// still ends, and nothing reaches the transcript as a control character.
TEST(HostileInput, BinaryRepliesNeverReachTheTranscriptAsControls) {
  std::string every;
  for (int b = 0; b < 256; ++b)
    if (b != '\n' && b != '\r') every += static_cast<char>(b);
  const std::vector<std::string> pieces = {std::string("\0\0\0", 3),
                                           "\x1B[2J\x1B]0;title\x07",
                                           "\xC2\x9B"
                                           "31m",
                                           "\xC0\xAF\xED\xA0\x80",
                                           "\xF4\x90\x80\x80",
                                           "\xE2\x82",
                                           every};
  std::string replies;
  for (const std::string& line : lines(kFullRuns / "typical.replies"))
    for (const std::string& piece : pieces) replies += line + piece + "\n";
  TempFolder folder;
  const auto run = testing::runProgram(replies, folder.path);
  EXPECT_EQ(run.status, 1);  // the end of input, long before the last step
  const auto control = firstControl(run.transcript);
  EXPECT_FALSE(control.has_value()) << run.transcript.substr(*control, 40);
  // TAB is the Tab key at the end of the reply: eight blanks here, before the blank of 32.
  EXPECT_NE(run.transcript.find("Who is the player? " + std::string(9, ' ') +
                                "!\"#$%&'()*+,-./0123456789"),
            std::string::npos);
}

TEST(HostileInput, ClosedStandardInputIsTheEndOfInput) {
  TempFolder folder;
  const fs::path output = folder.path / "transcript";
  std::string errors;
  const Ending ending = runInto(
      folder.path,
      [](posix_spawn_file_actions_t& actions) { posix_spawn_file_actions_addclose(&actions, 0); },
      output, &errors);
  EXPECT_TRUE(ending.exited);
  EXPECT_EQ(ending.status, 1);
  EXPECT_TRUE(readFile(output).ends_with(
      "\nInput past end of file in module NOCTURNE at address 0001:01A4\n"));
  EXPECT_EQ(errors, "");
}

// A read that fails is not the end of input: the report names its cause.
TEST(HostileInput, StandardInputADirectoryIsReportedAsAnAccessError) {
  TempFolder folder;
  const fs::path output = folder.path / "transcript";
  std::string errors;
  const Ending ending = runInto(
      folder.path,
      [&](posix_spawn_file_actions_t& actions) {
        posix_spawn_file_actions_addopen(&actions, 0, folder.path.c_str(), O_RDONLY | O_DIRECTORY,
                                         0);
      },
      output, &errors);
  EXPECT_TRUE(ending.exited);
  EXPECT_EQ(ending.status, 1);
  EXPECT_TRUE(readFile(output).ends_with(
      "What is the character's name? \n"
      "Path/File access error in module NOCTURNE at address 0001:01A4\n"))
      << readFile(output);
  EXPECT_EQ(errors, "");
}

// Output that cannot be written ends the program quietly: no death by SIGPIPE, no message,
// no spinning.
TEST(HostileInput, OutputThatFailsEndsQuietly) {
  struct Case {
    const char* name;
    bool pipeClosedEarly;  // otherwise the output is /dev/full
  };
  // The identity step repeated thousands of times: far more transcript than a pipe holds.
  TempFolder folder;
  const fs::path input = folder.path / "long.replies";
  {
    std::ofstream out(input, std::ios::binary);
    out << "Ann\n\n\n\n\n\n";
    for (int i = 0; i < 5000; ++i) out << "N\n\n\n\n\n\n\n";
  }
  for (const Case& c : {Case{"a pipe closed by its reader", true}, Case{"a full device", false}}) {
    SCOPED_TRACE(c.name);
    std::string errors;
    Ending ending;
    if (c.pipeClosedEarly) {
      int ends[2];
      ASSERT_EQ(::pipe(ends), 0);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
      posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
      posix_spawn_file_actions_addclose(&actions, ends[0]);
      posix_spawn_file_actions_addclose(&actions, ends[1]);
      const pid_t pid = spawnProgram(folder.path, actions);
      posix_spawn_file_actions_destroy(&actions);
      ::close(ends[1]);
      ASSERT_GT(pid, 0);
      // The reader takes a little of the transcript, then goes away.
      char buffer[100];
      EXPECT_GT(::read(ends[0], buffer, sizeof buffer), 0);
      ::close(ends[0]);
      ending = waitFor(pid);
      errors = readFile(folder.path / ".errors");
    } else {
      if (::access("/dev/full", W_OK) != 0) continue;
      ending = runWithFiles(folder.path, input, "/dev/full", &errors);
    }
    EXPECT_TRUE(ending.exited) << "killed by signal " << ending.status;
    EXPECT_EQ(ending.status, 1);
    EXPECT_EQ(errors, "");
  }
}

// Reads from the terminal's master side until the text shows, for at most ten seconds.
bool readUntil(int master, const std::string& text, std::string& seen) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (seen.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > until) return false;
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

// The terminal goes away while a reply is typed: the program ends (by the hangup signal, or
// quietly) instead of spinning on a terminal that is gone.
TEST(HostileInput, ATerminalThatHangsUpMidReplyEndsTheProgram) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string slave = ::ptsname(master);
  winsize size{25, 80, 0, 0};
  TempFolder folder;
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A session of its own, with the terminal as its controlling terminal.
    ::setsid();
    const int fd = ::open(slave.c_str(), O_RDWR);
    if (fd < 0) ::_exit(120);
    ::ioctl(fd, TIOCSWINSZ, &size);
    ::dup2(fd, 0), ::dup2(fd, 1), ::dup2(fd, 2);
    if (fd > 2) ::close(fd);
    ::close(master);
    if (::chdir(folder.path.c_str()) != 0) ::_exit(121);
    ::signal(SIGPIPE, SIG_DFL);
    ::execl(NOCTURNE_BINARY, NOCTURNE_BINARY, static_cast<char*>(nullptr));
    ::_exit(122);
  }
  std::string seen;
  EXPECT_TRUE(readUntil(master, "name?", seen)) << seen;
  ASSERT_EQ(::write(master, "Ab", 2), 2);
  EXPECT_TRUE(readUntil(master, "Ab", seen)) << seen;
  ::close(master);
  const Ending ending = waitFor(pid);
  std::fprintf(stderr, "hangup mid-reply: %s %d\n", ending.exited ? "exit status" : "signal",
               ending.status);
  EXPECT_TRUE(ending.exited ? ending.status <= 1 : ending.status == SIGHUP)
      << (ending.exited ? "exit status " : "signal ") << ending.status;
}

}  // namespace
}  // namespace nocturne
