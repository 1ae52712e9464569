// Microbenchmarks: the number text, the number reply conversion, and whole runs in process
// with nothing drawn, plus the renderer drawing the recorded run into nowhere.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <string_view>

#include "bench/recording.h"
#include "bench/table.h"
#include "console/number_text.h"
#include "console/reply_conversion.h"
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

// The typical run from start to exit, replies as whole lines (as redirected input); the
// display takes nothing; the sheet is saved into the benchmark's folder.
void typicalRunReplies(benchmark::State& state) {
  Display nothing;
  HereFileSystem files;
  for (auto _ : state) {
    testing::ScriptedReplies input;
    for (const std::string& reply : typicalReplies()) input.add(reply);
    benchmark::DoNotOptimize(runProgram(input, nothing, false, files));
  }
}
BENCHMARK(typicalRunReplies)->Unit(benchmark::kMicrosecond);

// The same run typed key by key, each key edited and laid out on the screen model.
void typicalRunKeys(benchmark::State& state) {
  static const std::vector<ScriptKey> keys = typedKeys(typicalReplies());
  Display nothing;
  HereFileSystem files;
  for (auto _ : state) {
    testing::ScriptedKeys input;
    for (const ScriptKey& key : keys) input.add(key.key);
    benchmark::DoNotOptimize(runProgram(input, nothing, false, files));
  }
}
BENCHMARK(typicalRunKeys)->Unit(benchmark::kMicrosecond);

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

struct Figure {
  const char* label;
  double goalNanoseconds;  // 0: no goal
};
const std::map<std::string, Figure> kFigures = {
    {"numberTextRatings", {"numberText of 0-13, per call", 0}},
    {"numberTextGeneral", {"numberText of fractions and exponents, per call", 0}},
    {"numberReplyConversion", {"number reply conversion, per reply", 0}},
    {"typicalRunReplies", {"typical run in process, whole replies, nothing drawn", 1e6}},
    {"typicalRunKeys", {"typical run in process, typed key by key, nothing drawn", 1e6}},
    {"drawTypicalRun", {"renderer alone: the typed run's updates into nowhere", 0}},
};

// The median of the repetitions of each benchmark, as rows of the table.
class TableReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      const std::string name = run.run_name.function_name;
      const double ns =
          run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      const auto figure = kFigures.find(name);
      const std::string label = figure == kFigures.end() ? name : figure->second.label;
      const std::string value = ns >= 1e4 ? fixed(ns / 1e3, 1) + " us" : fixed(ns, 1) + " ns";
      if (figure != kFigures.end() && figure->second.goalNanoseconds > 0)
        table_.row(label, value, "< 1 ms", ns < figure->second.goalNanoseconds);
      else
        table_.row(label, value, "");
    }
  }
  void Finalize() override { table_.print(); }

 private:
  Table table_{"In process (median of 5 repetitions, wall time)"};
};

}  // namespace
}  // namespace nocturne::bench

int main(int argc, char** argv) {
  benchmark::AddCustomContext("note", "medians of repetitions");
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=5";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  args.insert(args.begin() + 1, {repetitions.data(), aggregates.data()});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  nocturne::bench::TableReporter reporter;
  nocturne::bench::inTemporaryFolder(
      [&reporter](const auto&) { benchmark::RunSpecifiedBenchmarks(&reporter); });
  benchmark::Shutdown();
  return 0;
}
