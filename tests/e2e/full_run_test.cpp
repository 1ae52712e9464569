// Whole runs of the built program with redirected input and output, compared with transcripts
// and saved sheets that were checked by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/golden.h"
#include "support/run_program.h"

namespace nocturne {
namespace {

using testing::matchesGolden;
using testing::readFile;
using testing::runProgram;
using testing::TempFolder;

// Where the default folder and name put the sheet when the home has no Desktop folder.
constexpr const char* kDefaultSavePath = "char1.txt";

class FullRun : public ::testing::TestWithParam<const char*> {};

// Each run has <name>.replies (one reply per line, a key wait taking one line),
// <name>.transcript and <name>.sheet.txt under full_runs.
TEST_P(FullRun, TranscriptAndSavedSheetMatchTheCheckedFiles) {
  const std::filesystem::path data = std::filesystem::path(NOCTURNE_TEST_DATA) / "full_runs";
  const std::string name = GetParam();
  TempFolder folder;
  const auto run = runProgram(readFile(data / (name + ".replies")), folder.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(matchesGolden(run.transcript, data / (name + ".transcript")));
  const auto saved = folder.path / kDefaultSavePath;
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_TRUE(matchesGolden(readFile(saved), data / (name + ".sheet.txt")));
}

// typical: a name, random sex, clan and Disciplines, chosen points everywhere else.
// all_enter: every reply empty but Y at each confirmation and the save question.
// malkavian: clan 11 with a derangement, a refused Disciplines pass and an invalid Road first.
INSTANTIATE_TEST_SUITE_P(Runs, FullRun, ::testing::Values("typical", "all_enter", "malkavian"),
                         [](const auto& info) { return std::string(info.param); });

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

// The all_enter run with its sex and clan replies replaced, and a derangement reply when the
// chooser is expected; the sheet's derangement line and the clan reviews show the outcome.
struct ClanCase {
  const char* name;
  std::vector<std::string> sexAndClan;  // every reply of the step's passes, confirmations too
  bool chooser;
  std::vector<std::string> shown;  // texts the transcript holds, in order
  std::string derangementLine;     // sheet line 10 of the saved file
  // What GoogleTest prints for the case: its name (instead of the object's bytes).
  friend void PrintTo(const ClanCase& c, std::ostream* os) { *os << c.name; }
};

class ClanDecidesTheChooser : public ::testing::TestWithParam<ClanCase> {};

TEST_P(ClanDecidesTheChooser, OnlyForClanNumberEleven) {
  const ClanCase& c = GetParam();
  const std::filesystem::path data = std::filesystem::path(NOCTURNE_TEST_DATA) / "full_runs";
  std::vector<std::string> lines;
  std::istringstream all(readFile(data / "all_enter.replies"));
  for (std::string line; std::getline(all, line);) lines.push_back(line);
  // Identity takes 7 replies, sex and clan 3; the last 5 are the sheet's two keys and the save.
  std::vector<std::string> replies(lines.begin(), lines.begin() + 7);
  replies.insert(replies.end(), c.sexAndClan.begin(), c.sexAndClan.end());
  replies.insert(replies.end(), lines.begin() + 10, lines.end() - 5);
  if (c.chooser) replies.push_back("3");
  replies.insert(replies.end(), lines.end() - 5, lines.end());
  std::string input;
  for (const std::string& reply : replies) input += reply + "\n";

  TempFolder folder;
  const auto run = runProgram(input, folder.path);
  EXPECT_EQ(run.status, 0);
  std::size_t at = 0;
  for (const std::string& text : c.shown) {
    at = run.transcript.find(text, at);
    ASSERT_NE(at, std::string::npos) << text;
  }
  EXPECT_EQ(run.transcript.find("Which derangement do you want?") != std::string::npos, c.chooser);
  std::istringstream sheet(readFile(folder.path / kDefaultSavePath));
  std::string line;
  for (int n = 0; n < 10; ++n) std::getline(sheet, line);
  EXPECT_EQ(line, c.derangementLine);
}

INSTANTIATE_TEST_SUITE_P(
    Clans, ClanDecidesTheChooser,
    ::testing::Values(
        // Each refused pass answered 0 takes the next value: clans 13, 10, then 11.
        ClanCase{
            "drawn",
            {"1", "0", "N", "1", "0", "N", "1", "0", "Y"},
            true,
            {"Clan: Ravanos    \nIs this okay? (Y/N)? N\n",
             "Clan: Lasombra   \nIs this okay? (Y/N)? N\n",
             "Clan: Malkavian  \nIs this okay? (Y/N)? Y\n",
             "Which derangement do you want?\n? 3\n"},
            "|--------------------------------------| Fantasy," + std::string(29, '_') + " |\r"},
        // Not a whole number: no clan text and no chooser.
        ClanCase{"fraction",
                 {"1", "11.5", "Y"},
                 false,
                 {"? 11.5\n\fSex: Male  \nClan: \nIs this okay? (Y/N)? Y\n"},
                 "|--------------------------------------| " + std::string(37, '_') + " |\r"}),
    [](const ::testing::TestParamInfo<ClanCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nocturne
