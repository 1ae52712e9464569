// Redirected input and output beside cat of the same bytes, timed in pairs: the program, then
// its peer, again and again, so that a slow spell of the shared machine falls on both alike; the
// figure is the median of the ratios pair by pair, printed with their range. Each command is
// started directly (no shell): a pipeline's stages by posix_spawn, timed from the first start
// to the last exit. The short replies are timed on one processor as well as where the scheduler
// puts them, which moves cat | cat's time by a factor of two or three.
//
// Usage: redirect_bench FOLDER [PAIRS OF THE SHORT ONES]. FOLDER holds line.txt (a 100 MB line),
// nbsp.txt (the same of U+00A0), short.txt (short replies: the identity step alone),
// transcript.txt (the program's transcript of short.txt), mix.txt (the golden runs' replies to
// every step, each step done again and again) and mix.transcript (its transcript), which
// bench/run writes.
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/clock.h"
#include "bench/table.h"

extern char** environ;

namespace nocturne::bench {
namespace {

// One process of a pipeline: its arguments and, where set, the file of its standard input.
struct Stage {
  std::vector<std::string> argv;
  std::string input;  // empty: the previous stage's output (or the bench's own input)
};

struct Timing {
  double wall = 0;  // seconds from the first start to the last exit
  double cpu = 0;   // user and system seconds of all the stages
};

// Runs the stages joined by pipes, the last one's output into /dev/null.
Timing runPipeline(const std::vector<Stage>& stages) {
  std::vector<pid_t> pids;
  int previous = -1;
  const double start = monotonicSeconds();
  for (std::size_t i = 0; i < stages.size(); ++i) {
    const bool last = i + 1 == stages.size();
    int link[2] = {-1, -1};
    // Close-on-exec, so that each stage holds only the ends dup2 gives it as 0 and 1.
    if (!last && ::pipe2(link, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stages[i].input.empty())
      posix_spawn_file_actions_addopen(&actions, 0, stages[i].input.c_str(), O_RDONLY, 0);
    else if (previous >= 0)
      posix_spawn_file_actions_adddup2(&actions, previous, 0);
    if (last)
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    else
      posix_spawn_file_actions_adddup2(&actions, link[1], 1);
    std::vector<char*> argv;
    for (const std::string& a : stages[i].argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
      throw std::runtime_error("cannot start " + stages[i].argv[0]);
    posix_spawn_file_actions_destroy(&actions);
    pids.push_back(pid);
    if (previous >= 0) ::close(previous);
    if (!last) ::close(link[1]);
    previous = link[0];
  }
  Timing timing;
  for (pid_t pid : pids) {
    rusage usage{};
    int status = 0;
    ::wait4(pid, &status, 0, &usage);
    for (const timeval& t : {usage.ru_utime, usage.ru_stime})
      timing.cpu += double(t.tv_sec) + double(t.tv_usec) / 1e6;
  }
  timing.wall = monotonicSeconds() - start;
  return timing;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Times the program's pipeline and the peer's in turn, one pair to warm up and `pairs` counted;
// goal 0: the row has none.
void beside(Table& table, const std::string& label, const std::vector<Stage>& ours,
            const std::vector<Stage>& peer, double goal, int pairs) {
  std::vector<double> a, b, ratios, cpuRatios;
  for (int i = 0; i <= pairs; ++i) {
    const Timing x = runPipeline(ours), y = runPipeline(peer);
    if (i == 0) continue;
    a.push_back(x.wall), b.push_back(y.wall), ratios.push_back(x.wall / y.wall);
    cpuRatios.push_back(y.cpu > 0 ? x.cpu / y.cpu : 0);
  }
  const double r = median(ratios);
  // The processor time's ratio beside it: a wide range of the wall's with a steady processor
  // ratio says the machine, not the program, moved.
  table.row(label + ": nocturne / peer, wall s = ratio (lowest-highest of " +
                std::to_string(pairs) + " pairs; processor time's ratio)",
            fixed(median(a), 3) + " / " + fixed(median(b), 3) + " = " + fixed(r, 2) + " (" +
                fixed(*std::min_element(ratios.begin(), ratios.end()), 2) + "-" +
                fixed(*std::max_element(ratios.begin(), ratios.end()), 2) + "; " +
                fixed(median(cpuRatios), 2) + ")",
            goal > 0 ? "<= " + fixed(goal, 1) : "",
            goal > 0 ? std::optional<bool>(r <= goal) : std::nullopt);
}

// Runs body with this process, and so every stage it starts, on one processor: the highest it
// may use. Returns the processor, or -1 when it could not be chosen (body then runs as it is).
template <typename Body>
int onOneProcessor(Body&& body) {
  cpu_set_t all;
  CPU_ZERO(&all);
  int chosen = -1;
  if (::sched_getaffinity(0, sizeof all, &all) == 0)
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &all)) chosen = cpu;
  cpu_set_t one;
  CPU_ZERO(&one);
  if (chosen >= 0) CPU_SET(chosen, &one);
  if (chosen < 0 || ::sched_setaffinity(0, sizeof one, &one) != 0) chosen = -1;
  body(chosen);
  if (chosen >= 0) ::sched_setaffinity(0, sizeof all, &all);
  return chosen;
}

}  // namespace
}  // namespace nocturne::bench

int main(int argc, char** argv) {
  using namespace nocturne::bench;
  if (argc < 2) return 2;
  const std::string folder = argv[1];
  const int pairs = argc > 2 ? std::atoi(argv[2]) : 11;
  const std::string program = NOCTURNE_BINARY;
  auto file = [&folder](const char* name) { return folder + "/" + name; };
  Table table("Redirected input and output beside cat (medians of pairs run in turn)");
  // A 100 MB line, its first 255 characters kept, the rest read and dropped.
  for (const auto& [name, what] : {std::pair{"line.txt", "ASCII"}, {"nbsp.txt", "U+00A0"}})
    beside(table, std::string("100 MB one-line reply, ") + what + " (peer: cat)",
           {{{program}, file(name)}}, {{{"cat"}, file(name)}}, 1.5, 3 * pairs);
  // Short replies, the transcript into a pipe beside cat | cat of that transcript: the identity
  // step answered "n" again and again, and every step's replies from the golden runs, each step
  // turned down again and again before it is confirmed.
  const auto sizeOf = [&](const char* name) {
    const int fd = ::open(file(name).c_str(), O_RDONLY);
    const double bytes = fd < 0 ? 0 : double(::lseek(fd, 0, SEEK_END));
    if (fd >= 0) ::close(fd);
    return bytes;
  };
  struct Replies {
    std::string label;
    std::vector<Stage> ours, peer;
    double goal;  // on one processor
  };
  const auto replies = [&](const char* what, const char* input, const char* transcript,
                           double goal) {
    return Replies{std::string(what) + ", a " + fixed(sizeOf(transcript) / 1e6, 0) +
                       " MB transcript into a pipe (peer: cat \\| cat of it)",
                   {{{program}, file(input)}, {{"cat"}, ""}},
                   {{{"cat", file(transcript)}, ""}, {{"cat"}, ""}},
                   goal};
  };
  const std::vector<Replies> kinds = {
      replies("Short replies to every step", "mix.txt", "mix.transcript", 2.5),
      replies("Short replies to the identity step alone", "short.txt", "transcript.txt", 2.0)};
  // cat | cat is as fast as the pipe only with both on one processor, where its time is steady
  // (0.29 s a GB here); across two it waits on the caches, from twice to three times as long as
  // the scheduler places it. The goal is judged on one processor, where the peer is its floor.
  onOneProcessor([&](int cpu) {
    for (const Replies& r : kinds) {
      beside(table,
             r.label + (cpu >= 0 ? ", every process on processor " + std::to_string(cpu)
                                 : ", processors as the scheduler chose"),
             r.ours, r.peer, r.goal, pairs);
      // Where the time goes: the dialogue's own work, its transcript dropped unread.
      beside(table, "the same replies, the transcript into /dev/null (the program's own work)",
             {{{program}, r.ours[0].input}}, r.peer, 0, (pairs + 1) / 2);
    }
  });
  for (const Replies& r : kinds)
    beside(table, r.label + ", processors as the scheduler chose", r.ours, r.peer, 0, pairs);
  table.print();
  return 0;
}
