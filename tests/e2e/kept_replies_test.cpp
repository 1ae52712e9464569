// A character on a terminal is not lost: a bare Enter at the name takes a free name, the program
// says where the sheet went, the replies are kept, and --replay brings the dialogue back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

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

}  // namespace
}  // namespace nocturne
