/*
 * Drives chooseBackgrounds with five scripted answers per pass, one for each point, and checks
 * dots, names and screens. An answer n in the menu adds a dot at index n - 1 and writes its name
 * into the slot of the current pick. Dots restart at 0 on a new pass while the name slots carry
 * over, so a slot can name a background that has no dots.
 */
#include "steps/backgrounds.h"

#include <gtest/gtest.h>

#include <string>

#include "steps/step_screens.h"
#include "support/harness.h"

namespace nocturne::testing {
namespace {

TEST(ChooseBackgrounds, FivePointsOnGenerationWithThePromptCountingDown) {
  Harness<> h;
  h.input.add({"4", "4", "4", "4", "4"});
  chooseBackgrounds(h.console, h.random, h.character);
  EXPECT_EQ(h.character.backgroundDots[3], 5);
  EXPECT_EQ(generation(h.character), 8);
  for (const std::string& name : h.character.backgroundNames) EXPECT_EQ(name, "Generation");

  auto screens = screensOf(h);
  ASSERT_EQ(screens.size(), 1u + 5 + 1);
  EXPECT_EQ(screens[1],
            "1  Allies     0 \n2  Contacts   0 \n3  Fame       0 \n4  generation 0 \n"
            "5  Herd       0 \n6  Influence  0 \n7  Mentor     0 \n8  Resources  0 \n"
            "9  Retainers  0 \n10 Status     0 \n"
            "0  Random\n"
            "Which Background would you like to spend 1 of your remaining 5 on?\n"
            "? 4\n");
  // A menu shows the state before its own answer: screen 2 has 1 dot and 4 points left, screen 5
  // has 4 dots and 1 point left.
  for (int screen = 2; screen <= 5; ++screen) {
    const std::string dots = ' ' + std::to_string(screen - 1) + " \n";
    const std::string left = ' ' + std::to_string(6 - screen) + " on?\n";
    EXPECT_NE(screens[screen].find("4  generation" + dots), std::string::npos) << screen;
    EXPECT_NE(screens[screen].find("remaining" + left), std::string::npos) << screen;
  }
  auto screen = rows(h.console.screen());
  EXPECT_EQ(screen[0], "Backgrounds:");
  EXPECT_EQ(screen[5], "Generation");
  EXPECT_EQ(screen[6], "");
}

TEST(ChooseBackgrounds, AnswerOutsideTheMenuKeepsTheSlotsEarlierName) {
  Harness<> h;
  // Only the first and third answers match an entry. The others still use up their point and leave
  // their slot alone, so the list on screen has a gap between Allies and Mentor.
  h.input.add({"1", "11", "7", "-3", "4.5"});
  chooseBackgrounds(h.console, h.random, h.character);
  EXPECT_EQ(h.character.backgroundNames[1], "") << "empty until a point buys it";
  auto screen = rows(h.console.screen());
  EXPECT_EQ(screen[1], "Allies");
  EXPECT_EQ(screen[2], "");
  EXPECT_EQ(screen[3], "Mentor");

  // The next pass starts at 0 dots; 12 on the third screen keeps "Mentor    " there.
  h.input.add({"0", "2", "12", "2", "2"});
  chooseBackgrounds(h.console, h.random, h.character);
  EXPECT_EQ(h.character.backgroundDots[6], 0);
  EXPECT_EQ(h.character.backgroundDots[0], 0);
  // Three answers of 2 land here, in the second, fourth and fifth picks.
  EXPECT_EQ(h.character.backgroundDots[1], 3);
  EXPECT_EQ(h.character.backgroundDots[7], 1) << "the first draw, 0.7055475, gives 8";
  EXPECT_EQ(h.character.backgroundNames[0], "Resources ");
  EXPECT_EQ(h.character.backgroundNames[2], "Mentor    ");
  EXPECT_EQ(h.character.backgroundNames[3], "Contacts  ");
}

}  // namespace
}  // namespace nocturne::testing
