// The whole process, started afresh for every run with the reply file on standard input and
// standard output into a pipe: time to the first byte of the first screen and time to exit,
// beside /bin/cat of the same input as the floor. Peak memory comes from /usr/bin/time in
// bench/run: a child's peak counts the pages of the process that started it, so this one,
// being larger than the program, cannot measure it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/clock.h"
#include "bench/recording.h"
#include "bench/table.h"

extern char** environ;

namespace nocturne::bench {
namespace {

struct Sample {
  double firstByte = 0;  // seconds from the spawn to the first byte read
  double exit = 0;       // seconds from the spawn to the end of the output and the exit
};

Sample runOnce(const char* program, const std::string& input) {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  char* argv[] = {const_cast<char*>(program), nullptr};
  Sample sample;
  const double start = monotonicSeconds();
  pid_t pid = -1;
  if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0)
    throw std::runtime_error(std::string("cannot start ") + program);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  char buffer[65536];
  bool first = true;
  for (;;) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n > 0 && first) {
      sample.firstByte = monotonicSeconds() - start;
      first = false;
    }
    if (n == 0 || (n < 0 && errno != EINTR)) break;
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  sample.exit = monotonicSeconds() - start;
  return sample;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Summary {
  double firstByteMs, exitMs;
};

Summary summarise(const std::vector<Sample>& samples) {
  std::vector<double> first, exit;
  for (const Sample& s : samples) {
    first.push_back(s.firstByte * 1e3);
    exit.push_back(s.exit * 1e3);
  }
  return {median(first), median(exit)};
}

}  // namespace
}  // namespace nocturne::bench

int main(int argc, char** argv) {
  using namespace nocturne::bench;
  const int runs = argc > 1 ? std::atoi(argv[1]) : 200;
  const std::string replies = typicalRepliesPath();
  const std::string empty = "/dev/null";
  std::vector<Sample> program, cat, programEmpty;
  // Interleaved, so that the machine's load falls on all three alike.
  inTemporaryFolder([&](const auto&) {
    for (int i = 0; i < runs; ++i) {
      program.push_back(runOnce(NOCTURNE_BINARY, replies));
      cat.push_back(runOnce("/bin/cat", replies));
      programEmpty.push_back(runOnce(NOCTURNE_BINARY, empty));
    }
  });
  const Summary p = summarise(program), c = summarise(cat), e = summarise(programEmpty);
  Table table("Whole process, redirected (median of " + std::to_string(runs) + " runs)");
  table.note("input: typical.replies; output: a pipe");
  table.row("start to first screen: nocturne / cat, ms",
            fixed(p.firstByteMs, 3) + " / " + fixed(c.firstByteMs, 3), "within a few ms of cat",
            p.firstByteMs - c.firstByteMs < 3.0);
  table.row("start to first screen, empty input: nocturne, ms", fixed(e.firstByteMs, 3), "");
  table.row("whole typical run to exit: nocturne / cat, ms",
            fixed(p.exitMs, 3) + " / " + fixed(c.exitMs, 3), "");
  table.print();
  return 0;
}
