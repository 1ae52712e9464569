/*
 * Drives chooseRoad with a Road and then seven virtue points, and checks the virtues, the values
 * derived from them and the text of the review. In these cases the rating is the sum of the Road's
 * two own virtues, and Willpower equals Courage. A Road outside the menu skips the point screens,
 * so such a pass reads a single reply. Tests that run several passes rely on the Road text left by
 * the pass before.
 */
#include "steps/road.h"

#include <gtest/gtest.h>

#include <string>

#include "steps/step_screens.h"
#include "support/harness.h"

namespace nocturne::testing {
namespace {

void addRepeated(Harness<>& h, int times, const char* reply) {
  for (int i = 0; i < times; ++i) h.input.add(reply);
}

TEST(ChooseRoad, SevenPointsOnTheFirstVirtueAndTheRoadText) {
  Harness<> h;
  h.input.add("6");
  addRepeated(h, 7, "1");
  chooseRoad(h.console, h.random, h.character);
  const Character& c = h.character;
  EXPECT_EQ(c.roadNumber, 6);
  EXPECT_EQ(c.conscience, 8);
  EXPECT_EQ(c.selfControl, 1);
  EXPECT_EQ(c.conviction + c.instinct, 0);
  EXPECT_EQ(c.courage, 1);
  // Conscience 8 plus Self-Control 1.
  EXPECT_EQ(c.roadRating, 9);
  EXPECT_EQ(c.willpower, 1);
  EXPECT_EQ(c.roadText, "Humanity:  9   ");

  auto screens = screensOf(h);
  // No clear precedes the review, so there are only the text before the first clear, the Road menu
  // and seven point screens.
  ASSERT_EQ(screens.size(), 1u + 1 + 7);
  EXPECT_EQ(screens[1].substr(0, 63),
            "1 Road of the Beast-Feed the beast so it will not break loose.\n");
  EXPECT_NE(screens[1].find("0  Random\nWhich road does the character follow?\n? 6\n"),
            std::string::npos);
  EXPECT_EQ(screens[2],
            "Conscience   1 \nSelf-Control 1 \nCourage      1 \n0  Random\n"
            "Which virtue do you wish to add one of your 7 points to?\n? 1\n");
  for (int screen = 3; screen <= 8; ++screen)
    EXPECT_NE(screens[screen].find("one of your " + std::to_string(9 - screen) + " points to?"),
              std::string::npos)
        << screen;
  // The review follows the last answer on the same screen.
  EXPECT_EQ(screens[8].substr(screens[8].find("? 1\n")),
            "? 1\n"
            "Conscience:    8 \nConviction:    0 \nInstinct:      0 \nSelf-Control:  1 \n"
            "Willpower:     1 \nRoad:         Humanity:  9   \n");
}

TEST(ChooseRoad, AnythingButOneOrTwoGoesToCourage) {
  Harness<> h;
  // The first 3 is the Road, the rest are points. Courage gets five of them (3, 9, -4, 2.5 and the
  // draw) and ends at 6; the other two virtues get one each and end at 2.
  h.input.add({"3", "3", "9", "-4", "2.5", "2", "0", "1"});  // the 0 draws 3: Courage
  chooseRoad(h.console, h.random, h.character);
  EXPECT_EQ(h.character.conscience, 2);
  EXPECT_EQ(h.character.selfControl, 2);
  EXPECT_EQ(h.character.courage, 6);
  EXPECT_EQ(h.character.willpower, 6);
  // Three virtues starting at 1 plus seven points make 10, so no point was lost.
  EXPECT_EQ(h.character.roadRating + h.character.willpower, 10);
  EXPECT_EQ(h.character.roadText, "Chivalry:  4   ");
}

TEST(ChooseRoad, RoadOutsideTheMenuKeepsTheOldLabelAndShowsNoScreens) {
  Harness<> h;
  h.input.add("1");
  addRepeated(h, 7, "1");
  chooseRoad(h.console, h.random, h.character);
  ASSERT_EQ(h.character.roadText, "Beast:  9      ");

  h.input.add("9");
  chooseRoad(h.console, h.random, h.character);
  EXPECT_EQ(h.input.left(), 0u);
  EXPECT_EQ(h.character.conviction + h.character.instinct, 0);
  EXPECT_EQ(h.character.willpower, 1);
  // The new rating of 0 is added behind the old text once its trailing blanks are trimmed, so the
  // 9 of the earlier pass stays visible in front of it.
  EXPECT_EQ(h.character.roadText, "Beast:  9  0   ");
  auto screen = rows(h.console.screen());
  EXPECT_EQ(screen[10], "? 9");
  // The review starts directly under the reply. Conscience is 0 because the virtues were reset and
  // no Road gave them their starting 1.
  EXPECT_EQ(screen[11], "Conscience:    0");
  EXPECT_EQ(screen[16], "Road:         Beast:  9  0");

  // A valid Road again replaces the whole text.
  h.input.add("0");  // the first draw gives Road 6
  addRepeated(h, 7, "3");
  chooseRoad(h.console, h.random, h.character);
  EXPECT_EQ(h.character.roadNumber, 6);
  EXPECT_EQ(h.character.roadText, "Humanity:  2   ");
  // Seven points on Courage give 1 + 7 = 8, leaving 1 + 1 = 2 for the rating.
  EXPECT_EQ(h.character.willpower, 8);
}

// Before any Road has been chosen the text is NULs, which trimming keeps: the rating is cut off.
TEST(ChooseRoad, RoadOutsideTheMenuOnTheFirstPassKeepsTheInitialText) {
  Harness<> h{"2.5"};
  chooseRoad(h.console, h.random, h.character);
  EXPECT_EQ(h.input.left(), 0u);
  EXPECT_EQ(h.character.roadNumber, 2.5f);
  EXPECT_EQ(h.character.roadRating, 0);
  // Willpower is 1 even though no points were handed out.
  EXPECT_EQ(h.character.willpower, 1);
  EXPECT_TRUE(h.character.roadText.isAll('\0'));
  EXPECT_EQ(rows(h.console.screen())[16], "Road:         " + std::string(15, '\0'));
}

}  // namespace
}  // namespace nocturne::testing
