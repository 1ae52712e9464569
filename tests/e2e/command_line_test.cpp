// The built program with options: where its messages go and its exit status, --random against
// the dialogue it stands for, batches, seeds, --output and the exports of a dialogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/full_runs.h"
#include "support/run_program.h"

namespace nocturne {
namespace {

using testing::fullRuns;

using testing::readFile;
using testing::runProgram;
using testing::TempFolder;

constexpr const char* kDefaultSavePath = "char1.txt";

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The all-Enter reply file; with the derangement question answered too when the clan drawn is
// 11 (its reply comes right before the two key waits and the three save replies).
std::string allEnterReplies(bool malkavian) {
  std::vector<std::string> lines = linesOf(readFile(fullRuns() / "all_enter.replies"));
  if (malkavian) lines.insert(lines.end() - 5, "");
  std::string replies;
  for (const std::string& line : lines) replies += line + "\n";
  return replies;
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
  TempFolder folder;
  for (const char* help : {"-h", "--help", "--he"}) {
    const auto run = runProgram("", folder.path, {help});
    EXPECT_EQ(run.status, 0) << help;
    EXPECT_TRUE(run.transcript.starts_with("Usage: nocturne [OPTION]...\n")) << help;
    EXPECT_EQ(run.errors, "") << help;
  }
  const auto run = runProgram("", folder.path, {"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.transcript, "nocturne 1.0.0\n");
  EXPECT_EQ(run.errors, "");
}

// A bad command line does nothing else: no dialogue (its replies stay unread), no file.
TEST(CommandLine, BadOptionIsOneLineAndTheHintOnStandardErrorWithStatusTwo) {
  TempFolder folder;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--bogus"},
        {"--seed", "x", "--export", "json:x.json"},
        {"--", "--help"},
        {"--random", "--output", "npcs", "--count", "0"}}) {
    const auto run = runProgram(allEnterReplies(false), folder.path, arguments);
    EXPECT_EQ(run.status, 2) << arguments[0];
    EXPECT_EQ(run.transcript, "") << arguments[0];
    const std::vector<std::string> lines = linesOf(run.errors);
    ASSERT_EQ(lines.size(), 2u) << run.errors;
    EXPECT_TRUE(lines[0].starts_with("nocturne: ")) << lines[0];
    EXPECT_EQ(lines[1], "Try 'nocturne --help'.");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path)) << arguments[0];
  }
}

// --random is the all-Enter reply file played from the same seed, byte for byte; seeds 2 and
// 49 draw clan 11, whose derangement question takes one more reply in the dialogue.
TEST(RandomCharacter, IsTheAllEnterDialogueSavedFromTheSameSeed) {
  struct Case {
    const char* seed;
    bool malkavian;
  };
  for (const Case& c : {Case{"327680", false}, Case{"12345", false}, Case{"2", true},
                        Case{"49", true}, Case{"0", false}}) {
    TempFolder folder;
    const auto dialogue = runProgram(allEnterReplies(c.malkavian), folder.path, {"--seed", c.seed});
    EXPECT_EQ(dialogue.status, 0) << c.seed;
    EXPECT_EQ(dialogue.transcript.find("Which derangement do you want?") != std::string::npos,
              c.malkavian)
        << c.seed;
    const auto random =
        runProgram("", folder.path, {"--random", "--seed", c.seed, "--format", "sheet"});
    EXPECT_EQ(random.status, 0) << c.seed;
    EXPECT_EQ(random.errors, "") << c.seed;  // a seed given is not shown
    EXPECT_EQ(random.transcript, readFile(folder.path / kDefaultSavePath)) << c.seed;
  }
  // Without --seed the dialogue starts from the fixed state, as it always has.
  TempFolder folder;
  EXPECT_EQ(runProgram(allEnterReplies(false), folder.path).status, 0);
  EXPECT_EQ(readFile(folder.path / kDefaultSavePath), readFile(fullRuns() / "all_enter.sheet.txt"));
}

TEST(RandomCharacter, IdentityOptionsFillTheFieldsAsTheirRepliesWould) {
  TempFolder folder;
  const auto run = runProgram("", folder.path,
                              {"--random", "--seed=327680", "--name", "Ana\xC3\xAFs", "--age",
                               "\"Old, very\"", "--haven", "  "});
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> lines = linesOf(run.transcript);
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_EQ(
      lines[1],
      "| Name: Ana\xC3\xAFs                          | Sex: Female     Generation: 13        |");
  EXPECT_EQ(lines[2],
            "| Clan: Lasombra                       | Age: Old, very                        |");
  EXPECT_EQ(lines[5],
            "|   Physical     Social      Mental    | Haven: ______________________________ |");
  // The rest is the all-Enter character: identity replies draw nothing.
  const std::vector<std::string> allEnter = linesOf(readFile(fullRuns() / "all_enter.sheet.txt"));
  for (std::size_t n = 6; n < 40; ++n) EXPECT_EQ(lines[n] + "\r", allEnter[n]) << n + 1;
}

// A menu option is that one reply typed at its question in the all-Enter reply file: the same
// sheet, the later random picks going on from there. Replies counted from the end skip the
// five of the sheet's two keys and the save.
struct FixedAnswer {
  std::vector<std::string> options;
  int reply;  // the reply's line in all_enter.replies; negative: from the end
  std::string typed;
  bool malkavian;
};

TEST(RandomCharacter, MenuOptionsAreTheirRepliesTypedAtTheirQuestions) {
  constexpr int kRoad = -14;  // before the Road's 7 point screens, its Y, the keys and the save
  const std::vector<FixedAnswer> cases = {
      {{"--sex", "male"}, 7, "1", false},
      {{"--sex=2"}, 7, "2", false},
      {{"--clan", "4"}, 8, "4", false},
      {{"--clan", "tzismice"}, 8, "17", false},
      {{"--clan=Malkavian"}, 8, "11", true},
      {{"--nature", "Bon Vivant"}, 10, "4", false},
      {{"--demeanor", "PENITENT"}, 11, "24", false},
      {{"--road", "1"}, kRoad, "1", false},
      {{"--road", "chivalry"}, kRoad, "3", false},
  };
  const std::vector<std::string> allEnter = linesOf(readFile(fullRuns() / "all_enter.replies"));
  ASSERT_EQ(allEnter[std::size_t(allEnter.size() + kRoad - 1)], "Y");  // the Backgrounds' review
  for (const char* seed : {"327680", "12345", "2"}) {
    for (const FixedAnswer& c : cases) {
      const std::string what = std::string(seed) + " " + c.options[0];
      std::vector<std::string> lines = allEnter;
      lines[c.reply < 0 ? lines.size() + c.reply : std::size_t(c.reply)] = c.typed;
      TempFolder folder;
      std::vector<std::string> arguments = {"--random", "--seed", seed, "--format", "sheet"};
      arguments.insert(arguments.end(), c.options.begin(), c.options.end());
      const auto random = runProgram("", folder.path, arguments);
      EXPECT_EQ(random.status, 0) << what;
      // Clan 11 asks for a derangement in the dialogue.
      const bool chooser = random.transcript.find("| Clan: Malkavian") != std::string::npos;
      EXPECT_TRUE(chooser || !c.malkavian) << what;
      if (chooser) lines.insert(lines.end() - 5, "");
      std::string replies;
      for (const std::string& line : lines) replies += line + "\n";
      const auto dialogue = runProgram(replies, folder.path, {"--seed", seed});
      ASSERT_EQ(dialogue.status, 0) << what;
      ASSERT_EQ(dialogue.transcript.find("Which derangement do you want?") != std::string::npos,
                chooser)
          << what;
      EXPECT_EQ(random.transcript, readFile(folder.path / kDefaultSavePath)) << what;
    }
  }
}

// With --count every character gets the reply.
TEST(RandomBatch, MenuOptionsHoldForEveryCharacter) {
  TempFolder folder;
  const auto batch = runProgram("", folder.path,
                                {"--random", "--seed", "7", "--count", "20", "--clan", "Brujah",
                                 "--road", "Typhon", "--format", "json"});
  EXPECT_EQ(batch.status, 0);
  const std::vector<std::string> documents = linesOf(batch.transcript);
  ASSERT_EQ(documents.size(), 20u);
  for (const std::string& document : documents) {
    EXPECT_NE(document.find(R"("clan":{"number":4,"name":"Brujah"})"), std::string::npos);
    EXPECT_NE(document.find(R"("road":{"name":"Typhon",)"), std::string::npos);
  }
}

// Each character of a batch continues the generator: it is the one that --seed with its own
// starting state (the JSON's seed) makes alone.
TEST(RandomBatch, EachCharacterIsTheOneItsStartingStateMakes) {
  TempFolder folder;
  const auto batch =
      runProgram("", folder.path, {"--random", "--seed", "2", "--count", "3", "--format", "json"});
  EXPECT_EQ(batch.status, 0);
  const std::vector<std::string> documents = linesOf(batch.transcript);
  ASSERT_EQ(documents.size(), 3u);
  std::string text;
  for (std::size_t k = 0; k < documents.size(); ++k) {
    const auto at = documents[k].find("\"seed\":");
    ASSERT_NE(at, std::string::npos);
    const std::string seed = std::to_string(std::stoul(documents[k].substr(at + 7)));
    if (k == 0) {
      EXPECT_EQ(seed, "2");
    }
    const auto alone = runProgram("", folder.path, {"--random", "--seed", seed, "--format=json"});
    EXPECT_EQ(alone.transcript, documents[k] + "\n") << k;
    if (k > 0) text += '\n';
    text += runProgram("", folder.path, {"--random", "--seed", seed}).transcript;
  }
  EXPECT_NE(documents[0], documents[1]);
  // The default format, text, separates the sheets by one blank line.
  EXPECT_EQ(runProgram("", folder.path, {"--random", "--seed=2", "--count=3"}).transcript, text);
}

TEST(RandomSeed, TheSeedShownMakesTheSameCharacterAgain) {
  TempFolder folder;
  const auto first = runProgram("", folder.path, {"--random", "--format", "json"});
  EXPECT_EQ(first.status, 0);
  ASSERT_TRUE(first.errors.starts_with("seed: ")) << first.errors;
  const std::string seed = first.errors.substr(6, first.errors.size() - 7);
  EXPECT_EQ(first.errors, "seed: " + seed + "\n");
  EXPECT_LE(std::stoul(seed), 16777215u);
  const auto again = runProgram("", folder.path, {"--random", "--format", "json", "--seed", seed});
  EXPECT_EQ(again.transcript, first.transcript);
  // In the dialogue the line comes after the run's last screen, on standard error only.
  const auto dialogue = runProgram(allEnterReplies(false), folder.path, {"--seed", "random"});
  EXPECT_EQ(dialogue.status, 0);
  EXPECT_TRUE(dialogue.errors.starts_with("seed: ")) << dialogue.errors;
  EXPECT_EQ(dialogue.transcript.find("seed:"), std::string::npos);
}

TEST(RandomOutput, WritesNumberedFilesAndNeverReplacesOneWithoutForce) {
  TempFolder folder;
  const auto made = runProgram(
      "", folder.path,
      {"--random", "--count", "3", "--format", "markdown", "--output", "npcs/sub", "--seed", "7"});
  EXPECT_EQ(made.status, 0);
  EXPECT_EQ(made.transcript, "");
  const auto npcs = folder.path / "npcs" / "sub";
  const std::string third = readFile(npcs / "char3.md");
  EXPECT_TRUE(third.starts_with("# Character\n")) << third;
  EXPECT_NE(readFile(npcs / "char1.md"), third);

  // One existing name stops the run before anything is written.
  std::filesystem::remove(npcs / "char1.md");
  const auto refused = runProgram(
      "", folder.path, {"--random", "--count=3", "--format=markdown", "--output=npcs/sub"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.errors, "nocturne: 'npcs/sub/char2.md' exists (--force replaces it)\n");
  EXPECT_FALSE(std::filesystem::exists(npcs / "char1.md"));
  EXPECT_EQ(readFile(npcs / "char3.md"), third);

  const auto forced = runProgram(
      "", folder.path,
      {"--random", "--count=3", "--format=markdown", "--output=npcs/sub", "--seed=8", "--force"});
  EXPECT_EQ(forced.status, 0);
  EXPECT_NE(readFile(npcs / "char3.md"), third);
  EXPECT_TRUE(std::filesystem::exists(npcs / "char1.md"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(npcs), {}), 3);
}

TEST(DialogueExport, AfterARunThatEndedOrWhoseSaveFailed) {
  TempFolder folder;
  // The input ends in the middle of the dialogue: no character, no export.
  const std::string replies = allEnterReplies(false);
  const auto cut = runProgram(replies.substr(0, 20), folder.path, {"--export", "json:out.json"});
  EXPECT_EQ(cut.status, 1);
  EXPECT_FALSE(std::filesystem::exists(folder.path / "out.json"));

  // A save that fails still exports: the report, its status, and the character's copy.
  std::string failing = replies.substr(0, replies.rfind("Y\n\n\n")) + "Y\nno/such/folder\n\n";
  const auto failed = runProgram(failing, folder.path, {"--export", "json:saved.json"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.transcript.find("Path not found"), std::string::npos) << failed.transcript;
  EXPECT_TRUE(
      readFile(folder.path / "saved.json").starts_with("{\"format\":\"nocturne-character\""));

  // A run that declines to save still exports; an existing export path is refused first.
  std::string declined = replies.substr(0, replies.rfind("Y\n\n\n")) + "N\n";
  const auto run = runProgram(declined, folder.path, {"--export=json:out.json"});
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(std::filesystem::exists(folder.path / kDefaultSavePath));
  EXPECT_TRUE(readFile(folder.path / "out.json").starts_with("{\"format\":\"nocturne-character\""));
  const auto again = runProgram(declined, folder.path, {"--export=json:out.json"});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.transcript, "");
  EXPECT_EQ(again.errors, "nocturne: 'out.json' exists (--force replaces it)\n");
}

// An export that cannot be written at the end (here over a folder) fails the run, after the
// others are written; a dangling link at an export's path is a file there too, refused without
// --force.
TEST(DialogueExport, AFailedOneIsStatusOneAndALinkCountsAsAFile) {
  TempFolder folder;
  const std::string replies = allEnterReplies(false);
  const std::string declined = replies.substr(0, replies.rfind("Y\n\n\n")) + "N\n";
  // Read-only: refused when it is written, even with --force (a folder is refused before).
  std::ofstream(folder.path / "x.json") << "kept";
  std::filesystem::permissions(folder.path / "x.json", std::filesystem::perms::owner_read);
  const auto failed =
      runProgram(declined, folder.path, {"--force", "--export=json:x.json", "--export=text:a.txt"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_TRUE(failed.errors.starts_with("nocturne: cannot write 'x.json': ")) << failed.errors;
  EXPECT_FALSE(readFile(folder.path / "a.txt").empty());

  std::filesystem::create_symlink("elsewhere.json", folder.path / "link.json");
  const auto refused = runProgram(declined, folder.path, {"--export=json:link.json"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.errors, "nocturne: 'link.json' exists (--force replaces it)\n");
  EXPECT_FALSE(std::filesystem::exists(folder.path / "elsewhere.json"));
}

}  // namespace
}  // namespace nocturne

namespace nocturne {
namespace {

// Standard output that takes nothing: a full disk is reported, a closed pipe is not. The help
// and version texts as well as a batch.
TEST(RandomOutput, AFailedWriteToStandardOutputIsStatusOne) {
  TempFolder folder;
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  const auto errorsPath = folder.path / "errors";
  const int errors = ::open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(full, 0);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--random", "--seed=3"}, {"--help"}, {"--version"}}) {
    ASSERT_EQ(::ftruncate(errors, 0), 0);
    ASSERT_EQ(::lseek(errors, 0, SEEK_SET), 0);
    EXPECT_EQ(
        testing::waitForProgram(testing::startProgram(folder.path, in, full, arguments, errors)), 1)
        << arguments[0];
    EXPECT_EQ(readFile(errorsPath),
              "nocturne: cannot write to standard output: No space left on device\n")
        << arguments[0];
  }

  int pipe[2];
  ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
  ::close(pipe[0]);
  ASSERT_EQ(::ftruncate(errors, 0), 0);
  EXPECT_EQ(testing::waitForProgram(testing::startProgram(
                folder.path, in, pipe[1], {"--random", "--seed=3", "--count=100"}, errors)),
            1);
  EXPECT_EQ(readFile(errorsPath), "");
  for (int fd : {in, full, errors, pipe[1]}) ::close(fd);
}

}  // namespace
}  // namespace nocturne
