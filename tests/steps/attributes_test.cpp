/*
 * Feeds scripted replies to chooseAttributes and checks the Character it leaves, the screens shown
 * on the way and the final summary. Replies must be queued in the order the step reads them: three
 * ranks, then one reply per point. The second test runs the step twice on one Harness, so its
 * later expectations depend on what the first pass stored and on the random values not yet drawn.
 */
#include "steps/attributes.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "steps/step_screens.h"
#include "support/harness.h"

namespace nocturne::testing {
namespace {

TEST(ChooseAttributes, SpendsEachRanksPointsAndShowsTheSummary) {
  Harness<> h;
  h.input.add({"1", "2", "3"});
  // Strength starts at 1 and takes all seven primary points, giving 8; the five answers of 2 to
  // the Social group then raise Charisma from 1 to 6.
  for (int i = 0; i < 7; ++i) h.input.add("1");
  for (int i = 0; i < 5; ++i) h.input.add("2");
  h.input.add({"7", "-1", "2.5"});  // the Mental points are spent without effect
  chooseAttributes(h.console, h.random, h.character);

  const Character& c = h.character;
  EXPECT_EQ(c.primaryAttributes, 1);
  EXPECT_EQ(c.secondaryAttributes, 2);
  EXPECT_EQ(c.tertiaryAttributes, 3);
  EXPECT_EQ(c.strength, 8);
  EXPECT_EQ(c.dexterity, 1);
  EXPECT_EQ(c.charisma, 6);
  EXPECT_EQ(c.appearance, 1);
  EXPECT_EQ(c.intelligence, 1);
  EXPECT_EQ(c.perception, 1);
  EXPECT_EQ(c.wits, 1);
  // The three Mental replies match no choice yet are used up too: such an answer costs its point
  // and is not asked again.
  EXPECT_EQ(h.input.left(), 0u);

  auto screen = rows(h.console.screen());
  EXPECT_EQ(screen[0], "Strength:   8 Charisma:      6 Perception:    1");
  EXPECT_EQ(screen[1], "Dexterity:  1 Manipulation:  1 Intelligence:  1");
  EXPECT_EQ(screen[2], "Stamina:    1 Apperance:     1 Wits:          1");
  EXPECT_EQ(screen[3], "");

  // The questions, then 15 point screens with the pool counting down per rank, then the summary.
  auto screens = screensOf(h);
  // Element 0 is the text before the first clear, so the questions are element 1, the Physical
  // screens 2 to 8, the Social ones 9 to 13, the Mental ones 14 to 16 and the summary 17.
  ASSERT_EQ(screens.size(), 1u + 1 + 15 + 1);
  EXPECT_EQ(screens[1],
            "1 = Physical 2 = Social   3 = Mental 0 = Random\n"
            "Which is your primary Attribute? 1\n"
            "Which is your secondary attribute? 2\n"
            "Which is your tertiary attribute? 3\n");
  EXPECT_EQ(screens[2],
            "Your physical attributes are:\n"
            "Strength 1 Dexterity 1 Stamina 1 \n"
            "Which would you like to add 1 of your 7 points to?\n"
            "1 = Strength  2 = Dexterity 3 = Stamina   0 = Random\n"
            "? 1\n");
  EXPECT_EQ(screens[8],
            "Your physical attributes are:\n"
            "Strength 7 Dexterity 1 Stamina 1 \n"
            "Which would you like to add 1 of your 1 points to?\n"
            "1 = Strength  2 = Dexterity 3 = Stamina   0 = Random\n"
            "? 1\n");
  EXPECT_EQ(screens[9],
            "Your social attributes are:\n"
            "Appearance 1 Charisma 1 Manipulation 1 \n"
            "Which would you like to add 1 of your 5 points to?\n"
            "1 = Apperance  2 = Charisma    3 = Manipulation 0 = Random\n"
            "? 2\n");
  EXPECT_EQ(screens[15],
            "Your mental attributes are:\n"
            "Intellingence 1 Perception 1 Wits 1 \n"
            "Which would you like to add 1 of your 2 points to?\n"
            "1 = Intelligence 2 = Perception 3 = Wits 0 = Random\n"
            "? -1\n");
}

TEST(ChooseAttributes, RankOffTheGroupsGetsNoScreensAndANewPassStartsAtOne) {
  Harness<> h;
  // 5, 1, 1 become 5, 2, 1: Social gets 5 points, Physical 3, the primary's 7 are lost.
  h.input.add({"5", "1", "1"});
  // Five Social and three Physical points need eight replies. Choice 3 is Manipulation in one
  // group and Stamina in the other, so they end at 1 + 5 = 6 and 1 + 3 = 4.
  for (int i = 0; i < 8; ++i) h.input.add("3");
  chooseAttributes(h.console, h.random, h.character);
  EXPECT_EQ(h.input.left(), 0u);
  EXPECT_EQ(h.character.primaryAttributes, 5);
  EXPECT_EQ(h.character.manipulation, 6);
  EXPECT_EQ(h.character.stamina, 4);
  EXPECT_EQ(h.character.wits, 1);

  // Answers of 0 draw: ranks first (3, 2, then 2 moved to 1), then the screen answered 0.
  h.input.add({"0", "0", "0", "0"});
  for (int i = 0; i < 14; ++i) h.input.add("9");
  chooseAttributes(h.console, h.random, h.character);
  EXPECT_EQ(h.input.left(), 0u);
  EXPECT_EQ(h.character.primaryAttributes, 3);
  EXPECT_EQ(h.character.secondaryAttributes, 2);
  EXPECT_EQ(h.character.tertiaryAttributes, 1);
  // The fourth value, 0.2895625, picks choice 1 of the Mental group.
  EXPECT_EQ(h.character.intelligence, 2);
  // These were 6 and 4 after the first pass, so 1 here proves the reset.
  EXPECT_EQ(h.character.manipulation, 1);
  EXPECT_EQ(h.character.stamina, 1);
}

}  // namespace
}  // namespace nocturne::testing
