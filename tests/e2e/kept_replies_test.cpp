// A character on a terminal is not lost: a bare Enter at the name takes a free name, the program
// says where the sheet went, the replies are kept, and --replay brings the dialogue back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/full_runs.h"
#include "support/tmux.h"

namespace nocturne {
namespace {

using testing::fullRuns;

namespace fs = std::filesystem;
using testing::readFile;
using testing::runProgram;
using testing::shellQuoted;
using testing::TempFolder;
using testing::Tmux;

// The program's home is the pane's folder, without a desktop: a save with an empty folder reply
// lands there, and the replies are kept under it.
const std::string kHomeHere = "export HOME=\"$PWD\"; unset XDG_STATE_HOME";
const std::string kFirstQuestion = "What is the character's name?";

// Types the replies as a user would, Enter after each (a key wait takes its Enter too).
void typeReplies(const Tmux& t, const std::string& replies) {
  std::string keys = replies;
  for (char& c : keys)
    if (c == '\n') c = '\r';
  t.type(keys);
}

TEST(KeptOnATerminal, ABareEnterTakesTheFirstFreeNameAndTheProgramSaysWhere) {
  NOCTURNE_NEEDS_TMUX();
  Tmux t("", kHomeHere + "; printf first > char1.txt");
  ASSERT_TRUE(t.showsText(kFirstQuestion)) << t.screen();
  typeReplies(t, readFile(fullRuns() / "all_enter.replies"));
  ASSERT_EQ(t.waitForExit(), 0) << t.screen();
  EXPECT_EQ(readFile(t.dir() / "char1.txt"), "first");
  EXPECT_EQ(readFile(t.dir() / "char2.txt"), readFile(fullRuns() / "all_enter.sheet.txt"));
  EXPECT_TRUE(t.showsText("nocturne: the sheet is saved in '" + t.dir().string() + "/char2.txt'"))
      << t.screen();
}

// The screen with the rows a long line wrapped onto joined again.
std::string joinedScreen(const Tmux& t) {
  return t.tmux("capture-pane -p -J -t t");
}

bool showsJoined(const Tmux& t, const std::string& text) {
  return Tmux::eventually([&] { return joinedScreen(t).find(text) != std::string::npos; });
}

// The first lines of a reply file.
std::string firstLines(const std::string& replies, int count) {
  std::size_t end = 0;
  for (int n = 0; n < count; ++n) end = replies.find('\n', end) + 1;
  return replies.substr(0, end);
}

fs::path keptFile(const Tmux& t) {
  return t.dir() / ".local/state/nocturne/last-replies.txt";
}

// A save that fails keeps the replies up to the save offer, says where and how to come back;
// the command it gives brings the dialogue back to the save question, and saving then writes
// the sheet the whole dialogue would have.
TEST(KeptOnATerminal, AFailedSaveKeepsTheRepliesAndTheReplayComesBackToTheSave) {
  NOCTURNE_NEEDS_TMUX();
  const std::string all = readFile(fullRuns() / "all_enter.replies");
  const std::string upToTheSave = all.substr(0, all.rfind("Y\n\n\n"));
  Tmux t("", kHomeHere);
  ASSERT_TRUE(t.showsText(kFirstQuestion)) << t.screen();
  typeReplies(t, upToTheSave + "Y\nmissing/\n\n");
  ASSERT_TRUE(t.showsText("Hit any key to return to system")) << t.screen();
  // Keys typed in the pause before the wait are dropped: pressed until one is taken.
  for (int press = 0; press < 20 && !t.status(); ++press) {
    t.keys("x");
    for (int wait = 0; wait < 10 && !t.status(); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(t.waitForExit(), 1) << t.screen();
  const fs::path kept = keptFile(t);
  EXPECT_EQ(readFile(kept), upToTheSave);
  struct stat status {};
  ASSERT_EQ(::stat(kept.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_TRUE(showsJoined(
      t, "nocturne: your replies up to the save question are kept in '" + kept.string() + "'"))
      << joinedScreen(t);
  const std::string command = "nocturne --replay " + shellQuoted(kept.string());
  EXPECT_TRUE(showsJoined(t, "nocturne: to answer it again: " + command)) << joinedScreen(t);

  // As the user would, the command the program gave, with the same home: the kept file is read
  // whole before the new dialogue keeps its own replies there.
  Tmux again("--replay " + shellQuoted(kept.string()),
             "export HOME=" + shellQuoted(t.dir().string()) + "; unset XDG_STATE_HOME");
  ASSERT_TRUE(again.showsText("Do you want to save the character to a file? (Y/N)?"))
      << again.screen();
  typeReplies(again, "Y\n\n\n");
  ASSERT_EQ(again.waitForExit(), 0) << again.screen();
  EXPECT_EQ(readFile(again.dir() / "char1.txt"), readFile(fullRuns() / "all_enter.sheet.txt"));
  // That dialogue's replies are kept whole, the replayed ones and the typed ones.
  EXPECT_EQ(readFile(kept), all);
}

// A replay that stops in the middle of the dialogue: the keyboard goes on from there, and the
// sheet is the one of the whole dialogue typed.
TEST(KeptOnATerminal, AReplayedPrefixThenTypedRepliesSaveTheSameSheet) {
  NOCTURNE_NEEDS_TMUX();
  const std::string all = readFile(fullRuns() / "typical.replies");
  const std::string prefix = firstLines(all, 40);
  const fs::path replies =
      fs::temp_directory_path() / ("nocturne-prefix-" + std::to_string(::getpid()) + ".txt");
  std::ofstream(replies, std::ios::binary) << prefix;
  Tmux t("--replay " + shellQuoted(replies.string()), kHomeHere);
  // The replayed replies are kept as they are taken: once all are, the keyboard's turn.
  ASSERT_TRUE(Tmux::eventually([&] { return readFile(keptFile(t)) == prefix; })) << t.screen();
  typeReplies(t, all.substr(prefix.size()));
  ASSERT_EQ(t.waitForExit(), 0) << t.screen();
  fs::remove(replies);
  EXPECT_EQ(readFile(t.dir() / "char1.txt"), readFile(fullRuns() / "typical.sheet.txt"));
  EXPECT_EQ(readFile(keptFile(t)), all);
}

// An export that fails at the end (a full disk) keeps the replies as a failed save does.
TEST(KeptOnATerminal, AnExportThatFailsAtTheEndKeepsTheRepliesAndSaysSo) {
  NOCTURNE_NEEDS_TMUX();
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const std::string all = readFile(fullRuns() / "all_enter.replies");
  Tmux t("--force --export json:/dev/full", kHomeHere);
  ASSERT_TRUE(t.showsText(kFirstQuestion)) << t.screen();
  typeReplies(t, all);
  ASSERT_EQ(t.waitForExit(), 1) << t.screen();
  EXPECT_EQ(readFile(t.dir() / "char1.txt"), readFile(fullRuns() / "all_enter.sheet.txt"));
  EXPECT_EQ(readFile(keptFile(t)), all.substr(0, all.rfind("Y\n\n\n")));
  EXPECT_TRUE(showsJoined(t, "nocturne: cannot write '/dev/full': No space left on device"))
      << joinedScreen(t);
  EXPECT_TRUE(showsJoined(t, "nocturne: your replies up to the save question are kept in '" +
                                 keptFile(t).string() + "'"))
      << joinedScreen(t);
}

// Redirected, the replies are written as they were entered: a tab as the blanks it made, CR LF
// as a line end, a rejected reply as it was; fed back they make the same run.
TEST(LoggedReplies, FedBackTheyMakeTheSameTranscriptAndSheet) {
  TempFolder first, second;
  std::string replies = readFile(fullRuns() / "typical.replies");
  replies.replace(0, replies.find('\n') + 1, "Lu\tc\xC3\xA9n\r\n");
  replies.replace(replies.find("\n0\n") + 1, 0, "abc\n");  // "Redo from start" once
  const auto logged = runProgram(replies, first.path, {"--log-replies", "kept.txt"});
  ASSERT_EQ(logged.status, 0) << logged.errors;
  const std::string log = readFile(first.path / "kept.txt");
  EXPECT_TRUE(log.starts_with("Lu      c\xC3\xA9n\n")) << log.substr(0, 20);
  EXPECT_NE(logged.transcript.find("Redo from start"), std::string::npos);
  const auto again = runProgram(log, second.path);
  EXPECT_EQ(again.transcript, logged.transcript);
  EXPECT_EQ(readFile(second.path / "char1.txt"), readFile(first.path / "char1.txt"));
  EXPECT_EQ(readFile(first.path / "char1.txt").size(), 3280u);

  // A run that ends in the middle (here the input, with the fatal report) keeps what was entered.
  const std::string cut = log.substr(0, log.find('\n', 40) + 1);
  const auto stopped = runProgram(cut + "unfinish", second.path, {"--log-replies=cut.txt"});
  EXPECT_EQ(stopped.status, 1);
  EXPECT_EQ(readFile(second.path / "cut.txt"), cut + "unfinish\n");
}

// Redirected too, --replay comes first and standard input goes on; what it leaves unused is
// said on standard error.
TEST(LoggedReplies, AReplayThenTheInputMakeTheWholeRun) {
  TempFolder folder;
  const std::string all = readFile(fullRuns() / "malkavian.replies");
  const std::size_t half = all.find('\n', all.size() / 2) + 1;
  std::ofstream(folder.path / "first.txt", std::ios::binary) << all.substr(0, half);
  const auto run = runProgram(all.substr(half), folder.path, {"--replay=first.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.transcript, readFile(fullRuns() / "malkavian.transcript"));
  EXPECT_EQ(readFile(folder.path / "char1.txt"), readFile(fullRuns() / "malkavian.sheet.txt"));

  std::ofstream(folder.path / "long.txt", std::ios::binary) << all << "extra\nmore";
  const auto longer = runProgram("", folder.path, {"--replay", "long.txt"});
  EXPECT_EQ(longer.status, 0);
  EXPECT_EQ(longer.errors, "nocturne: 2 replies of 'long.txt' left over, not used\n");
}

// Refused before the first question, status 2 and the usual two lines: a replay file that cannot
// be read, a reply file or an export that cannot be written where its folder is, and the options
// of the dialogue with --random.
TEST(LoggedReplies, FilesThatCannotBeUsedAreRefusedBeforeTheDialogue) {
  TempFolder folder;
  std::ofstream(folder.path / "plain") << "a file";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--replay", "missing.txt"}, "cannot read 'missing.txt': No such file or directory"},
      {{"--log-replies", "no/such/log.txt"},
       "cannot write 'no/such/log.txt': No such file or directory"},
      {{"--export", "json:no/such/out.json"},
       "cannot write 'no/such/out.json': No such file or directory"},
      {{"--export=text:plain/out.txt"}, "cannot write 'plain/out.txt': Not a directory"},
      {{"--random", "--replay", "x"}, "--replay is for the dialogue"},
      {{"--random", "--log-replies=x"}, "--log-replies is for the dialogue"},
  };
  for (const auto& [arguments, message] : cases) {
    const auto run = runProgram(readFile(fullRuns() / "typical.replies"), folder.path, arguments);
    EXPECT_EQ(run.status, 2) << message;
    EXPECT_EQ(run.errors, "nocturne: " + message + "\nTry 'nocturne --help'.\n");
    EXPECT_EQ(run.transcript, "") << message;
  }
  EXPECT_FALSE(fs::exists(folder.path / "char1.txt"));
  EXPECT_FALSE(fs::exists(folder.path / "x"));
}

}  // namespace
}  // namespace nocturne
