/*
 * Runs chooseDisciplines with three scripted picks per pass and checks the picks, names and counts
 * it stores, along with the exact layout of its menu. Pick n raises the count at index n - 1, and
 * the next menu shows the new count. One test lets the input run out on purpose to inspect a menu
 * still on the screen. The last one runs two passes to separate what is reset, the counts, from
 * what is kept, the names.
 */
#include "steps/disciplines.h"

#include <gtest/gtest.h>

#include <string>

#include "console/program_exit.h"
#include "steps/step_screens.h"
#include "support/harness.h"

namespace nocturne::testing {
namespace {

// The menu of one pick as screen rows: the right column at 29, its count in 45-47.
TEST(ChooseDisciplines, MenuColumnsAndCountsSoFar) {
  Harness<> h;
  h.input.add({"9", "13", "0"});  // the 0 draws 17: Presence
  chooseDisciplines(h.console, h.random, h.character);
  // The drawn number is stored, not the 0 that was typed.
  EXPECT_EQ(h.character.disciplinePicks[2], 17);
  EXPECT_EQ(h.character.disciplineNames[0], "Melpominee    ");
  EXPECT_EQ(h.character.disciplineNames[1], "Obeah         ");
  EXPECT_EQ(h.character.disciplineNames[2], "Presence      ");
  EXPECT_EQ(h.character.disciplineDots[16], 1);

  auto screens = screensOf(h);
  ASSERT_EQ(screens.size(), 1u + 3 + 1);
  const std::string firstRow = "1  Animalism     0          13 Obeah         0 \n";
  // These two asserts check the literal itself: offsets 28 and 44 are columns 29 and 45, so a
  // miscounted blank in the test fails here and not in the comparison below.
  ASSERT_EQ(firstRow.find("13 Obeah"), 28u);
  ASSERT_EQ(firstRow.find(" 0 \n"), 44u);
  // Searching backwards from position 0 can only match at the start, so this means "begins with".
  EXPECT_EQ(screens[1].rfind("0  Random\n" + firstRow, 0), 0u);
  EXPECT_NE(screens[1].find("\n12 Necromancy    0          24 Vicissitude   0 \n"
                            "Which do you want to spend 1 of your 3 points on? 9\n"),
            std::string::npos);
  EXPECT_NE(screens[2].find("\n9  Melpominee    1          21 Spiritus      0 \n"),
            std::string::npos);
  EXPECT_NE(screens[3].find("\n1  Animalism     0          13 Obeah         1 \n"),
            std::string::npos);
  // The prompt names 3 points on the third pick as well; unlike the counts, that number does not
  // change.
  EXPECT_NE(screens[3].find("of your 3 points on? 0\n"), std::string::npos);

  auto screen = rows(h.console.screen());
  EXPECT_EQ(screen[0], "Disciplines:");
  EXPECT_EQ(screen[1], "Melpominee");
  EXPECT_EQ(screen[3], "Presence");
}

TEST(ChooseDisciplines, SameDisciplineThreeTimes) {
  Harness<> h;
  h.input.add({"1", "1", "1"});
  chooseDisciplines(h.console, h.random, h.character);
  EXPECT_EQ(h.character.disciplineDots[0], 3);
  for (const auto& name : h.character.disciplineNames) EXPECT_EQ(name, "Animalism     ");
  // The third menu is printed before the third pick is counted, hence 2 and not 3.
  EXPECT_NE(screensOf(h)[3].find("1  Animalism     2 "), std::string::npos);
}

// The input ends at the third pick, so the screen still holds the third menu.
TEST(ChooseDisciplines, MenuCellsRightLabelAtColumn29AndItsCountAt45) {
  Harness<> h;
  h.input.add({"14", "14"});
  // With two replies queued, the third read finds none and leaves by ProgramExit before the
  // summary could clear the menu.
  EXPECT_THROW(chooseDisciplines(h.console, h.random, h.character), ProgramExit);
  const Screen& screen = h.console.screen();
  EXPECT_EQ(rowText(screen, 1), "0  Random");
  for (int row = 2; row <= 13; ++row) {
    const std::string text = rowText(screen, row);
    ASSERT_EQ(text.size(), 46u) << row;  // the count's trailing blank in column 47 is trimmed
    EXPECT_NE(text[28], ' ') << row;
    EXPECT_EQ(text.substr(25, 3), "   ") << row;
    // Entries 1 to 12 stand on the left and 13 to 24 on the right, so 14 is in the second menu
    // row, which is screen row 3 below "0  Random".
    EXPECT_EQ(text.substr(44, 2), row == 3 ? " 2" : " 0") << row;
  }
  EXPECT_EQ(rowText(screen, 3), "2  Auspex        0          14 Obfuscate     2");
}

TEST(ChooseDisciplines, PickOutsideTheMenuIsSpentAndANewPassResetsTheCounts) {
  Harness<> h;
  h.input.add({"25", "2", "2.5"});
  chooseDisciplines(h.console, h.random, h.character);
  EXPECT_EQ(h.character.disciplinePicks[0], 25);
  EXPECT_TRUE(h.character.disciplineNames[0].isAll('\0'));
  EXPECT_TRUE(h.character.disciplineNames[2].isAll('\0'));
  EXPECT_EQ(h.character.disciplineDots[1], 1);
  EXPECT_EQ(rows(h.console.screen())[1], std::string(14, '\0'));

  h.input.add({"24", "-1", "1e9"});
  chooseDisciplines(h.console, h.random, h.character);
  EXPECT_EQ(h.character.disciplineDots[1], 0) << "counts start again at 0";
  EXPECT_EQ(h.character.disciplineDots[23], 1);
  EXPECT_EQ(h.character.disciplineNames[1], "Auspex        ") << "kept from the earlier pass";
  auto screens = screensOf(h);
  // The transcript runs on across passes: elements 0 to 4 belong to the first, so 5 is the first
  // menu of the second.
  EXPECT_NE(screens[5].find("2  Auspex        0 "), std::string::npos);
}

}  // namespace
}  // namespace nocturne::testing
