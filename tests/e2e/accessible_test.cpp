// The dialogue read out line by line (--accessible, or ACCESSIBLE set): a whole run checked by
// hand, and the same replies making the same character and file as without the mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/full_runs.h"
#include "support/golden.h"
#include "support/run_program.h"

namespace nocturne {
namespace {

using testing::fullRuns;

using testing::matchesGolden;
using testing::readFile;
using testing::runProgram;
using testing::TempFolder;

constexpr const char* kDefaultSavePath = "char1.txt";

struct Outcome {
  testing::ProgramRun program;
  std::string saved;
};

Outcome play(const std::string& replies, const std::vector<std::string>& arguments,
             const std::vector<std::string>& environment = {}) {
  TempFolder folder;
  Outcome run{runProgram(replies, folder.path, arguments, environment), {}};
  run.saved = readFile(folder.path / kDefaultSavePath);
  return run;
}

// malkavian: a refused Disciplines pass, an invalid Road first, the derangement chooser, two
// identity fields left empty, a reply in double quotes.
TEST(Accessible, AWholeRunMatchesTheCheckedTranscript) {
  const Outcome run = play(readFile(fullRuns() / "malkavian.replies"), {"--accessible"});
  EXPECT_EQ(run.program.status, 0);
  EXPECT_TRUE(
      matchesGolden(run.program.transcript, fullRuns() / "malkavian.accessible.transcript"));
  EXPECT_TRUE(matchesGolden(run.saved, fullRuns() / "malkavian.sheet.txt"));
}

// Only what is written to the screen differs: the status, the saved file and the exports.
TEST(Accessible, TheSameRepliesMakeTheSameCharacterAndFile) {
  for (const char* name : {"typical", "all_enter", "malkavian"}) {
    SCOPED_TRACE(name);
    const std::string replies = readFile(fullRuns() / (std::string(name) + ".replies"));
    TempFolder exports;
    const std::string plainJson = (exports.path / "plain.json").string();
    const std::string spokenJson = (exports.path / "spoken.json").string();
    const Outcome plain = play(replies, {"--export", "json:" + plainJson});
    const Outcome spoken = play(replies, {"--accessible", "--export", "json:" + spokenJson});
    EXPECT_EQ(spoken.program.status, plain.program.status);
    ASSERT_FALSE(plain.saved.empty());
    EXPECT_EQ(spoken.saved, plain.saved);
    EXPECT_EQ(readFile(spokenJson), readFile(plainJson));
    EXPECT_NE(spoken.program.transcript, plain.program.transcript);
  }
}

TEST(Accessible, TheEnvironmentVariableSetIsTheOption) {
  const std::string replies = readFile(fullRuns() / "all_enter.replies");
  const Outcome option = play(replies, {"--accessible"});
  const Outcome plain = play(replies, {});
  EXPECT_EQ(play(replies, {}, {"ACCESSIBLE=1"}).program.transcript, option.program.transcript);
  EXPECT_EQ(play(replies, {}, {"ACCESSIBLE=yes"}).program.transcript, option.program.transcript);
  // Set but empty is not set.
  EXPECT_EQ(play(replies, {}, {"ACCESSIBLE="}).program.transcript, plain.program.transcript);
}

// Read out, nothing is drawn: no line wider than the screen, no border glyph, no row of
// underscores, no clear, no empty line.
TEST(Accessible, LinesFitTheScreenWithoutDrawing) {
  for (const char* name : {"typical", "all_enter", "malkavian"}) {
    SCOPED_TRACE(name);
    const Outcome run =
        play(readFile(fullRuns() / (std::string(name) + ".replies")), {"--accessible"});
    std::istringstream lines(run.program.transcript);
    for (std::string line; std::getline(lines, line);) {
      std::size_t columns = 0;
      for (unsigned char c : line) columns += (c & 0xC0) != 0x80;
      EXPECT_LE(columns, 80u) << line;
      EXPECT_FALSE(line.empty());
      EXPECT_EQ(line.find("__"), std::string::npos) << line;
      EXPECT_EQ(line.find_first_of("\f\x1b"), std::string::npos) << line;
      for (unsigned char c : line) EXPECT_LT(c, 0x80) << line;  // box drawing is not ASCII
    }
  }
}

}  // namespace
}  // namespace nocturne
