// The window the program runs in: 80x24 is enough (row 25 is never printed on), and a smaller
// one shows a notice that fits it and takes no key but Ctrl+C.
#include <gtest/gtest.h>

#include <string>

#include "support/tmux.h"

namespace {

using nocturne::testing::Cursor;
using nocturne::testing::playAllEnterInBoth;
using nocturne::testing::Rows;
using nocturne::testing::Tmux;

// The same replies in an 80x25 and an 80x24 window, key by key: Y at the confirmations, Enter
// elsewhere (random picks, empty texts, no save). After every key the 24-row window shows
// exactly the first 24 rows of the other, whose row 25 stays blank.
TEST(WindowSize, TwentyFourRowsShowTheWholeDialogue) {
  NOCTURNE_NEEDS_TMUX();
  Tmux full, short24("", "", 80, 24);
  ASSERT_TRUE(full.showsText("What is the character's name?"));
  auto same = [&] {
    Rows rows = full.rows();
    const Rows shortRows = short24.rows();
    if (rows.size() != 25 || !rows[24].empty()) return false;
    rows.pop_back();
    return rows == shortRows && full.cursor() == short24.cursor();
  };
  ASSERT_TRUE(playAllEnterInBoth(full, short24, same));
  full.keys("Enter");
  short24.keys("Enter");
  EXPECT_EQ(full.waitForExit(), 0);
  EXPECT_EQ(short24.waitForExit(), 0);
  EXPECT_EQ(short24.settingsAfter(), short24.settingsBefore());
}

// Started in a 60x20 window: the notice in lines of at most 60 columns; what is typed there
// answers nothing; once the window is large enough the dialogue starts untouched. Ctrl+C in
// the notice ends the program at once, with the break key's status and the terminal as found.
TEST(WindowSize, BelowItTheNoticeTakesOnlyCtrlC) {
  NOCTURNE_NEEDS_TMUX();
  Tmux t("", "", 60, 20);
  const Rows notice = {"Please make this window at least 80 columns wide and 24 rows", "high."};
  ASSERT_TRUE(Tmux::eventually([&] {
    const Rows rows = t.rows();
    return rows.size() == 20 && Rows(rows.begin(), rows.begin() + 2) == notice;
  })) << ::testing::PrintToString(t.rows());
  t.text("abc");
  t.keys("Enter F1 Escape");
  ASSERT_TRUE(Tmux::eventually([&] { return t.inputWaiting() == 0; }));
  t.tmux("resize-window -t t -x 80 -y 24");
  const std::string name = "What is the character's name? ";
  EXPECT_TRUE(t.showsRow(3, name.substr(0, name.size() - 1)));
  EXPECT_TRUE(Tmux::eventually([&] { return t.cursor() == Cursor{30, 2}; })) << t.cursor();
  EXPECT_EQ(t.rows()[3], "");

  t.tmux("resize-window -t t -x 60 -y 20");
  ASSERT_TRUE(t.showsRow(2, notice[1]));
  t.keys("C-c");
  EXPECT_EQ(t.waitForExit(), 0);
  EXPECT_EQ(t.settingsAfter(), t.settingsBefore());
  const Rows rows = t.rows();
  EXPECT_EQ(Rows(rows.begin(), rows.begin() + 3), (Rows{notice[0], notice[1], ""}));
  EXPECT_EQ(t.cursor(), (Cursor{0, 2}));  // the row below the notice
}

}  // namespace
