// A character on a terminal is not lost: a bare Enter at the name takes a free name, the program
// says where the sheet went, the replies are kept, and --replay brings the dialogue back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/tmux.h"

namespace nocturne {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::shellQuoted;
using testing::Tmux;

fs::path fullRuns() {
  return fs::path(NOCTURNE_TEST_DATA) / "full_runs";
}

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

  // As the user would, the command the program gave.
  const fs::path copy = t.dir() / "copy.txt";
  fs::copy_file(kept, copy);
  Tmux again("--replay " + shellQuoted(copy.string()), kHomeHere);
  ASSERT_TRUE(again.showsText("Do you want to save the character to a file? (Y/N)?"))
      << again.screen();
  typeReplies(again, "Y\n\n\n");
  ASSERT_EQ(again.waitForExit(), 0) << again.screen();
  EXPECT_EQ(readFile(again.dir() / "char1.txt"), readFile(fullRuns() / "all_enter.sheet.txt"));
  // That dialogue's replies are kept whole, the replayed ones and the typed ones.
  EXPECT_EQ(readFile(keptFile(again)), all);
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

}  // namespace
}  // namespace nocturne
