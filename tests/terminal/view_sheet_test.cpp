// --view on a terminal: the sheet's two pages as the dialogue's end shows them, each ended by a
// key, then status 0 and the terminal as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;
using nocturne::testing::Cursor;
using nocturne::testing::readFile;
using nocturne::testing::Rows;
using nocturne::testing::shellQuoted;
using nocturne::testing::Tmux;

const fs::path kFullRuns = fs::path(NOCTURNE_TEST_DATA) / "full_runs";

// A page is drawn once its last row, the bottom border, is there.
bool pageDrawn(const Tmux& t) {
  return Tmux::eventually([&] { return t.rows()[22].starts_with("╚═"); });
}

TEST(ViewOnTerminal, ShowsTheDialoguesTwoPagesAndEndsWithStatusZero) {
  NOCTURNE_NEEDS_TMUX();
  // The all-Enter dialogue up to its sheet, whose saved file is all_enter.sheet.txt.
  Tmux dialogue;
  std::istringstream replies(readFile(kFullRuns / "all_enter.replies"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(replies, line);) lines.push_back(line);
  std::string typed;
  for (std::size_t k = 0; k + 5 < lines.size(); ++k) typed += lines[k] + "\r";
  dialogue.type(typed);
  ASSERT_TRUE(pageDrawn(dialogue)) << dialogue.screen();
  const Rows pageOne = dialogue.rows();
  const Cursor cursorOne = dialogue.cursor();
  dialogue.keys("Enter");
  ASSERT_TRUE(Tmux::eventually([&] { return dialogue.rows() != pageOne && pageDrawn(dialogue); }));
  const Rows pageTwo = dialogue.rows();
  const Cursor cursorTwo = dialogue.cursor();

  Tmux view("--view " + shellQuoted((kFullRuns / "all_enter.sheet.txt").string()));
  EXPECT_TRUE(view.shows(pageOne, cursorOne)) << view.screen();
  EXPECT_FALSE(view.status());
  view.keys("Enter");
  EXPECT_TRUE(view.shows(pageTwo, cursorTwo)) << view.screen();
  EXPECT_FALSE(view.status());
  view.keys("Enter");
  EXPECT_EQ(view.waitForExit(), 0) << view.screen();
  EXPECT_EQ(view.settingsAfter(), view.settingsBefore());
}

}  // namespace
