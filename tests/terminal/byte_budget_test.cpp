// What the golden runs, typed key by key, cost in bytes to the terminal on each kind of
// terminal, against figures recorded in tests/data/byte_budget.txt: a change that spends more
// fails (a lost REP, ECH or short cursor move shows here first); one that spends less says so,
// and NOCTURNE_UPDATE_GOLDENS=1 writes the new figures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "console/cp437.h"
#include "flow/creation_flow.h"
#include "support/harness.h"
#include "support/read_file.h"
#include "support/run_program.h"
#include "terminal/posix_file_system.h"
#include "terminal/terminal_display.h"
#include "terminal/terminal_profile.h"

namespace nocturne {
namespace {

namespace fs = std::filesystem;

const fs::path kData = NOCTURNE_TEST_DATA;

class CountingSink : public ByteSink {
 public:
  void write(std::string_view bytes) override { total += bytes.size(); }
  std::size_t total = 0;
};

// The reply file typed as keys: each character of a line, then Enter.
testing::ScriptedKeys typed(const std::string& replies) {
  testing::ScriptedKeys keys;
  std::string_view rest = replies;
  while (!rest.empty()) {
    const auto step = cp437::decodeUtf8(rest);
    rest.remove_prefix(step.length == 0 ? rest.size() : step.length);
    if (step.codePoint == U'\n') {
      keys.press(KeyCode::enter);
    } else if (const auto byte = cp437::fromUnicode(step.codePoint)) {
      keys.add({KeyCode::character, *byte});
    }
  }
  return keys;
}

// The bytes one run sends to a terminal of the profile that repeats what is given, saving in a
// folder of its own. The terminal answers the display's probe before the second screen.
std::size_t bytesSent(const std::string& run, const TerminalProfile& profile, Repeats repeats) {
  testing::TempFolder folder;
  const fs::path before = fs::current_path();
  fs::current_path(folder.path);
  struct Here : PosixFileSystem {
    std::string defaultFolder() override { return {}; }
  } files;
  testing::ScriptedKeys keys = typed(testing::readFile(kData / "full_runs" / (run + ".replies")));
  CountingSink sink;
  TerminalDisplay display(sink, profile);
  display.probeRepeats();
  display.onBeforePresent([&display, repeats, presents = 0]() mutable {
    if (++presents != 2) return;
    // The two cursor positions after the probe's box-drawing and ASCII glyph and their REPs.
    const int first = repeats == Repeats::any ? 3 : 2;
    display.positionReported(2, first);
    display.positionReported(2, first + (repeats == Repeats::none ? 1 : 2));
  });
  const int status = runProgram(keys, display, true, files);
  sink.write(display.exitSequence());
  fs::current_path(before);
  EXPECT_EQ(status, 0) << run;
  return sink.total;
}

TEST(ByteBudget, TheGoldenRunsSpendNoMoreThanRecorded) {
  const struct {
    const char* name;
    TerminalProfile profile;
    Repeats repeats;  // what the terminal shows it repeats
  } terminals[] = {
      {"xterm", TerminalProfile::from("xterm-256color", nullptr), Repeats::any},
      {"xterm-no-colour", TerminalProfile::from("xterm-256color", "1"), Repeats::any},
      {"tmux", TerminalProfile::from("tmux-256color", nullptr, Multiplexer::tmux), Repeats::ascii},
      {"screen", TerminalProfile::from("screen", nullptr, Multiplexer::screen), Repeats::none},
      {"linux", TerminalProfile::from("linux", nullptr), Repeats::none},
      {"vt220", TerminalProfile::from("vt220", nullptr), Repeats::none},
  };
  const fs::path budgetFile = kData / "byte_budget.txt";
  std::map<std::string, std::size_t> budget;
  std::istringstream recorded(testing::readFile(budgetFile));
  for (std::string line; std::getline(recorded, line);) {
    if (line.empty() || line.front() == '#') continue;
    std::istringstream fields(line);
    std::string run, terminal;
    std::size_t bytes = 0;
    fields >> run >> terminal >> bytes;
    budget[run + " " + terminal] = bytes;
  }

  std::string figures;
  for (const char* run : {"typical", "all_enter", "malkavian"}) {
    for (const auto& t : terminals) {
      const std::string key = std::string(run) + " " + t.name;
      const std::size_t spent = bytesSent(run, t.profile, t.repeats);
      figures += key + " " + std::to_string(spent) + "\n";
      const auto allowed = budget.find(key);
      if (std::getenv("NOCTURNE_UPDATE_GOLDENS")) continue;
      ASSERT_NE(allowed, budget.end()) << key << ": no figure in " << budgetFile;
      EXPECT_LE(spent, allowed->second) << key << " spends more than recorded";
      if (spent < allowed->second)
        std::cout << key << ": " << allowed->second - spent
                  << " bytes fewer than recorded; NOCTURNE_UPDATE_GOLDENS=1 records it\n";
    }
  }
  if (std::getenv("NOCTURNE_UPDATE_GOLDENS")) {
    std::ofstream(budgetFile) << "# run, terminal, bytes sent by the golden run typed key by key "
                                 "(tests/terminal/byte_budget_test.cpp)\n"
                              << figures;
  }
}

}  // namespace
}  // namespace nocturne
