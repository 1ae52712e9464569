// Microbenchmarks: the number text, the number reply conversion, and whole runs in process
// with nothing drawn, plus the renderer drawing the recorded run into nowhere.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bench/recording.h"
#include "bench/table.h"
#include "console/number_text.h"
#include "console/reply_conversion.h"
#include "sheet/save_sheet.h"
#include "sheet/sheet_layout.h"
#include "support/harness.h"
#include "terminal/terminal_display.h"

namespace nocturne::bench {
namespace {

// Whole numbers 0-13: all that the program ever prints.
void numberTextRatings(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(numberText(static_cast<float>(n)));
    n = n == 13 ? 0 : n + 1;
  }
}
BENCHMARK(numberTextRatings);

// Fractions, negatives and exponent notation: the general rule.
void numberTextGeneral(benchmark::State& state) {
  constexpr std::array<float, 6> values = {2.5f, -0.25f, 1234567.8f, 1e-20f, 3.4e38f, -7e7f};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(numberText(values[i]));
    i = (i + 1) % values.size();
  }
}
BENCHMARK(numberTextGeneral);

void numberReplyConversion(benchmark::State& state) {
  constexpr std::array<std::string_view, 8> replies = {"3",    " 12 ", "2.5", "1e1",
                                                       "&H1F", "abc",  "",    "1e39"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(convertNumberReply(replies[i]));
    i = (i + 1) % replies.size();
  }
}
BENCHMARK(numberReplyConversion);

const std::vector<std::string>& typicalReplies() {
  static const std::vector<std::string> replies = readReplies(typicalRepliesPath());
  return replies;
}

// Keeps the saved sheet in memory, so that a run in process times the program and not the
// disk: saving to disk waits for the device, which the save's own figure below shows.
class MemoryFileSystem : public SheetFileSystem {
 public:
  Opened openForWriting(const std::string& path) override {
    open_ = &files_[path];
    open_->clear();
    return {0, 0};
  }
  Opened openForAppending(const std::string& path) override {
    open_ = &files_[path];
    return {0, 0};
  }
  int write(Handle, std::string_view bytes) override {
    open_->append(bytes);
    return 0;
  }
  int close(Handle) override { return 0; }
  const std::string& saved() const {
    static const std::string none;
    const auto it = files_.find("char1.txt");
    return it == files_.end() ? none : it->second;
  }

 private:
  std::map<std::string, std::string> files_;
  std::string* open_ = nullptr;
};

const std::string& checkedSheet() {
  static const std::string sheet =
      readWholeFile(std::string(NOCTURNE_FULL_RUNS) + "/typical.sheet.txt");
  return sheet;
}

// A run that is timed must save the checked sheet, or it timed some other path.
void expectCheckedSheet(benchmark::State& state, int status, const MemoryFileSystem& files) {
  if (status != 0 || files.saved() != checkedSheet()) state.SkipWithError("not the typical run");
}

template <typename Input>
int runOnce(const Input& script, MemoryFileSystem& files) {
  Display nothing;
  Input input = script;
  return runProgram(input, nothing, false, files);
}

// The typical run from start to exit, replies as whole lines (as redirected input); the
// display takes nothing; the sheet is saved in memory.
void typicalRunReplies(benchmark::State& state) {
  testing::ScriptedReplies script;
  for (const std::string& reply : typicalReplies()) script.add(reply);
  MemoryFileSystem files;
  expectCheckedSheet(state, runOnce(script, files), files);
  for (auto _ : state) benchmark::DoNotOptimize(runOnce(script, files));
}
BENCHMARK(typicalRunReplies)->Unit(benchmark::kMicrosecond);

// The same run typed key by key, each key edited and laid out on the screen model.
void typicalRunKeys(benchmark::State& state) {
  testing::ScriptedKeys script;
  for (const ScriptKey& key : typedKeys(typicalReplies())) script.add(key.key);
  MemoryFileSystem files;
  expectCheckedSheet(state, runOnce(script, files), files);
  for (auto _ : state) benchmark::DoNotOptimize(runOnce(script, files));
}
BENCHMARK(typicalRunKeys)->Unit(benchmark::kMicrosecond);

// The typical run's character, for the save alone.
const Character& typicalCharacter() {
  static const Character character = [] {
    testing::ScriptedReplies input;
    for (const std::string& reply : typicalReplies()) input.add(reply);
    Display nothing;
    MemoryFileSystem files;
    const DialogueOutcome outcome =
        runDialogue(input, nothing, false, RandomSource::kStartState, files);
    if (!outcome.character) throw std::runtime_error("the typical run kept no character");
    return *outcome.character;
  }();
  return character;
}

// The program's save to disk in the benchmark's folder, over the last one: the sheet in two
// phases to a temporary file, each flushed to the device, then renamed over the file.
void saveSheetToDisk(benchmark::State& state) {
  testing::ScriptedReplies input;
  Display nothing;
  Console console(input, nothing, false);
  HereFileSystem files;
  for (auto _ : state) {
    input.add({"Y", "", ""});
    saveSheet(console, typicalCharacter(), files);
  }
}
BENCHMARK(saveSheetToDisk)->Unit(benchmark::kMicrosecond);

// Its peer: the same bytes by bare calls, the least a save that never leaves half a file
// can do (write a new file, flush it once, rename it over the old one).
void replaceFileByHand(benchmark::State& state) {
  const std::string bytes = fileBytes(typicalCharacter());
  for (auto _ : state) {
    const int fd = ::open(".peer.tmp", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool done =
        fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
        ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!done || ::rename(".peer.tmp", "peer.txt") != 0) state.SkipWithError("peer save failed");
  }
}
BENCHMARK(replaceFileByHand)->Unit(benchmark::kMicrosecond);

class NullSink : public ByteSink {
 public:
  void write(std::string_view bytes) override { benchmark::DoNotOptimize(bytes.data()); }
};

// The renderer alone: every recorded update of the typed run diffed and encoded.
void drawTypicalRun(benchmark::State& state) {
  static const Recording recording = recordTypicalRun();
  for (auto _ : state) {
    NullSink sink;
    TerminalDisplay display(sink);
    for (const Event& event : recording.events) {
      if (event.kind == Event::Kind::cleared) display.cleared();
      if (event.kind == Event::Kind::scrolled) display.scrolled();
      if (event.kind == Event::Kind::present) display.present(recording.frames[event.index]);
    }
  }
}
BENCHMARK(drawTypicalRun)->Unit(benchmark::kMicrosecond);

constexpr int kRepetitions = 15;

struct Figure {
  const char* name;
  const char* label;
  double goalNanoseconds = 0;  // 0: no goal
  const char* peer = nullptr;  // a benchmark shown beside this one, with the ratio
};
// The rows in the order printed; a peer is printed only in its figure's row.
const std::vector<Figure> kFigures = {
    {"numberTextRatings", "numberText of 0-13, per call"},
    {"numberTextGeneral", "numberText of fractions and exponents, per call"},
    {"numberReplyConversion", "number reply conversion, per reply"},
    {"typicalRunReplies", "typical run in process, whole replies, nothing drawn, saved in memory",
     1e6},
    {"typicalRunKeys", "typical run in process, typed key by key, nothing drawn, saved in memory",
     1e6},
    {"saveSheetToDisk",
     "the sheet saved to disk over the last one: the program's save (one fsync, then the "
     "rename) / peer: one write, fsync and rename of the same bytes",
     0, "replaceFileByHand"},
    {"drawTypicalRun", "renderer alone: the typed run's updates into nowhere"},
};

std::string duration(double ns) {
  return ns >= 1e4 ? fixed(ns / 1e3, 1) + " us" : fixed(ns, 1) + " ns";
}

// The median of the repetitions of each benchmark, as rows of the table. The repetitions are
// interleaved at random, so that a slow spell of the machine falls on every benchmark alike.
class TableReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      medians_[run.run_name.function_name] =
          run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }
  void Finalize() override {
    Table table("In process (median of " + std::to_string(kRepetitions) +
                " repetitions interleaved at random, wall time)");
    for (const Figure& figure : kFigures) {
      const auto it = medians_.find(figure.name);
      if (it == medians_.end()) continue;
      const double ns = it->second;
      const auto peer = figure.peer ? medians_.find(figure.peer) : medians_.end();
      if (peer != medians_.end())
        table.row(figure.label,
                  duration(ns) + " / " + duration(peer->second) + " = " +
                      fixed(ns / peer->second, 2) + "x",
                  "");
      else if (figure.goalNanoseconds > 0)
        table.row(figure.label, duration(ns), "< 1 ms", ns < figure.goalNanoseconds);
      else
        table.row(figure.label, duration(ns), "");
    }
    table.print();
  }

 private:
  std::map<std::string, double> medians_;
};

}  // namespace
}  // namespace nocturne::bench

int main(int argc, char** argv) {
  benchmark::AddCustomContext("note", "medians of repetitions");
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions =
      "--benchmark_repetitions=" + std::to_string(nocturne::bench::kRepetitions);
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  std::string interleaved = "--benchmark_enable_random_interleaving=true";
  // Many short repetitions rather than a few long ones: a slow spell spoils fewer of them.
  std::string time = "--benchmark_min_time=0.1";
  args.insert(args.begin() + 1,
              {repetitions.data(), aggregates.data(), interleaved.data(), time.data()});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  nocturne::bench::TableReporter reporter;
  nocturne::bench::inTemporaryFolder(
      [&reporter](const auto&) { benchmark::RunSpecifiedBenchmarks(&reporter); });
  benchmark::Shutdown();
  return 0;
}
