/*
 * Feeds scripted replies to chooseAbilities and checks the ratings left in the character, the
 * screens shown on the way and that no reply is left over. A pass asks for the order of the three
 * groups, then for one reply per point, and ends with three summary pages that each wait for a
 * key. The script must hold exactly that many entries in that order.
 */
#include "steps/abilities.h"

#include <gtest/gtest.h>

#include <string>

#include "steps/step_screens.h"
#include "support/harness.h"

namespace nocturne::testing {
namespace {

// One reply is needed for each point, so the number of times is the points of a group: 13, 9 and 5
// when all three ranks are given.
void addRepeated(Harness<>& h, int times, const char* reply) {
  for (int i = 0; i < times; ++i) h.input.add(reply);
}

void addKeyPresses(Harness<>& h, int presses) {
  for (int i = 0; i < presses; ++i) h.input.addKeyPress();
}

TEST(ChooseAbilities, SpendsThePointsThenShowsThreeSummaryPagesAndClears) {
  Harness<> h;
  // 1, 1, 1 become Skills, Knowledges, Talents.
  h.input.add({"1", "1", "1"});
  addRepeated(h, 13, "10");
  addRepeated(h, 9, "11");  // outside the menu: the Knowledges points are spent for nothing
  addRepeated(h, 5, "1");
  addKeyPresses(h, 3);
  chooseAbilities(h.console, h.random, h.character);

  const Character& c = h.character;
  EXPECT_EQ(c.primaryAbilities, 2);
  EXPECT_EQ(c.secondaryAbilities, 3);
  EXPECT_EQ(c.tertiaryAbilities, 1);
  EXPECT_EQ(c.skills[9], 13);
  EXPECT_EQ(c.talents[0], 5);
  for (float rating : c.knowledges) EXPECT_EQ(rating, 0);
  EXPECT_EQ(h.input.left(), 0u) << "one key wait per summary page";

  // The pass ends on a cleared screen, so the confirmation stands alone at the top.
  for (const std::string& row : rows(h.console.screen())) EXPECT_EQ(row, "");

  auto screens = screensOf(h);
  // Index 0 precedes the order screen at 1. The 27 points take 2 to 28, the summaries 29 to 31,
  // and the cleared end is 32.
  ASSERT_EQ(screens.size(), 1u + 1 + 27 + 3 + 1);
  EXPECT_EQ(screens[1],
            "1 = Talents    2 = Skills    3 = Knowledges 0 = Random\n"
            "Which is your primary Ability? 1\n"
            "Which is your secondary Ability? 1\n"
            "Which is yout tertiary Ability? 1\n");
  // The thirteenth point on Skills, at 2 + 12 = 14. A screen lists the ratings before its own
  // reply counts, hence Survival at 12 with one point to go.
  EXPECT_EQ(screens[14],
            "Your Skills are:\n"
            "1  Animal Ken: 0 \n2  Drive: 0 \n3  Etiquette: 0 \n4  Firearms: 0 \n5  Melee: 0 \n"
            "6  Music: 0 \n7  Repair: 0 \n8  Security: 0 \n9  Stealth: 0 \n10 Survival 12 \n"
            "0  Random\n"
            "Which would you like to add 1 of your 1 points to?\n"
            "? 10\n");
  EXPECT_EQ(screens[15].rfind("Your Knowledges are:\n1  Bureaucracy: 0 \n2  Computer: 0 \n", 0),
            0u);
  EXPECT_NE(screens[15].find("Which would you like to add 1 of your 9 points to?\n? 11\n"),
            std::string::npos);
  // The first point on Talents: 15 + 9 = 24.
  EXPECT_NE(screens[24].find("Which would you like to add 1 of your 5 points to?\n? 1\n"),
            std::string::npos);
  EXPECT_EQ(screens[29],
            "Your Talents are:\n"
            "Acting: 5 \nAlertness: 0 \nAthletics: 0 \nBrawl: 0 \nDodge: 0 \nEmpathy: 0 \n"
            "Intimidation: 0 \nLeadership: 0 \nStreetwise: 0 \nSubterfuge: 0 \n"
            "PRESS ANY KEY TO CONTINUE\n");
  // Summaries come in the menu's order, Talents before Skills, not in the order of rank.
  EXPECT_NE(screens[30].find("Survival 13 \n"), std::string::npos);
  EXPECT_EQ(screens[32], "");
}

TEST(ChooseAbilities, LostRankStillShowsEveryPageAndANewPassStartsAtZero) {
  Harness<> h;
  // 5, 2, 3: no primary screens, 9 on Skills and 5 on Knowledges.
  h.input.add({"5", "2", "3"});
  addRepeated(h, 14, "2.5");
  addKeyPresses(h, 3);
  chooseAbilities(h.console, h.random, h.character);
  EXPECT_EQ(h.input.left(), 0u);
  EXPECT_EQ(screensOf(h).size(), 1u + 1 + 14 + 3 + 1);

  // A new pass starts every ability at 0; the first screen answered 0 draws 8, Leadership.
  h.input.add({"1", "2", "3", "0"});
  // The random draw used one of the 13 primary points, which leaves 12 + 9 + 5 = 26 replies.
  addRepeated(h, 26, "3");
  addKeyPresses(h, 3);
  chooseAbilities(h.console, h.random, h.character);
  EXPECT_EQ(h.input.left(), 0u);
  EXPECT_EQ(h.character.talents[7], 1);
  EXPECT_EQ(h.character.talents[2], 12);
  // Exactly this pass's nine points, with nothing carried over from the first pass.
  EXPECT_EQ(h.character.skills[2], 9);
  EXPECT_EQ(h.character.knowledges[2], 5);
  EXPECT_EQ(h.character.talents[0] + h.character.skills[0] + h.character.knowledges[0], 0);
}

}  // namespace
}  // namespace nocturne::testing
