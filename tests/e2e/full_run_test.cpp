// Whole runs of the built program with redirected input and output, compared with transcripts
// and saved sheets that were checked by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_program.h"

namespace nocturne {
namespace {

using testing::readFile;
using testing::runProgram;
using testing::TempFolder;

// The save path built from the default folder and name, as one file name in the working folder.
constexpr const char* kDefaultSavePath = "C:\\windows\\desktop\\char1.txt";

class FullRun : public ::testing::TestWithParam<const char*> {};

// Each run has <name>.replies (one reply per line, a key wait taking one line),
// <name>.transcript and <name>.sheet.txt under full_runs.
TEST_P(FullRun, TranscriptAndSavedSheetMatchTheCheckedFiles) {
  const std::filesystem::path data = std::filesystem::path(NOCTURNE_TEST_DATA) / "full_runs";
  const std::string name = GetParam();
  TempFolder folder;
  const auto run = runProgram(readFile(data / (name + ".replies")), folder.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.transcript, readFile(data / (name + ".transcript")));
  const auto saved = folder.path / kDefaultSavePath;
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(readFile(saved), readFile(data / (name + ".sheet.txt")));
}

// typical: a name, random sex, clan and Disciplines, chosen points everywhere else.
// all_enter: every reply empty but Y at each confirmation and the save question.
// malkavian: clan 11 with a derangement, a refused Disciplines pass and an invalid Road first.
INSTANTIATE_TEST_SUITE_P(Runs, FullRun, ::testing::Values("typical", "all_enter", "malkavian"));

TEST(SameReplies, GiveTheSameSheetEveryRun) {
  const std::filesystem::path data = std::filesystem::path(NOCTURNE_TEST_DATA) / "full_runs";
  const std::string replies = readFile(data / "all_enter.replies");
  TempFolder first, second;
  runProgram(replies, first.path);
  runProgram(replies, second.path);
  const std::string sheet = readFile(first.path / kDefaultSavePath);
  EXPECT_EQ(sheet.size(), 3280u);
  EXPECT_EQ(sheet, readFile(second.path / kDefaultSavePath));
}

}  // namespace
}  // namespace nocturne
