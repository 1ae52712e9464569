/*
 * Checks that chooseNatureAndDemeanor shows one menu, asks two questions below it and stores a
 * number and a 14-character name for each. A reply of 0 is replaced by a drawn number. Other
 * replies are stored as given, but only one that matches an entry changes the name, so number and
 * name can disagree after a later pass.
 */
#include "steps/nature_and_demeanor.h"

#include <gtest/gtest.h>

#include <string>

#include "support/harness.h"

namespace nocturne::testing {
namespace {

TEST(ChooseNatureAndDemeanor, MenuInTwoColumnsAndTheStoredNames) {
  Harness<> h;
  h.input.add({"4", "24"});
  chooseNatureAndDemeanor(h.console, h.random, h.character);
  // The stored name comes out as "Bon vivant" while the menu prints "Bon Vivant", so the two
  // spellings are checked separately.
  EXPECT_EQ(h.character.nature, "Bon vivant    ");
  EXPECT_EQ(h.character.demeanor, "Pennitent     ");
  auto screen = rows(h.console.screen());
  EXPECT_EQ(screen[0], "Nature: Bon vivant");
  EXPECT_EQ(screen[1], "Demeanor: Pennitent");

  h.console.present();
  // The last clear comes before the result, so cutting there leaves the menu and both questions.
  const std::string menu = h.transcript.substr(0, h.transcript.rfind('\f'));
  EXPECT_NE(
      menu.find("\f0  = Random\n1  = Architect     16 Fanatic\n2  = Autocrat      17 Gallant\n"),
      std::string::npos);
  EXPECT_NE(menu.find("\n4  = Bon Vivant    19 Jester\n"), std::string::npos);
  EXPECT_NE(menu.find("\n13 = Defender      28 Traditionalist\n"), std::string::npos);
  EXPECT_NE(menu.find("\n15 = Director      30 Visionary\n"
                      "What is your character's Nature? 4\n"
                      "What is your character's Demeanor? 24\n"),
            std::string::npos);
}

TEST(ChooseNatureAndDemeanor, FillingAndPaddedNames) {
  Harness<> h;
  // "Traditionalist" has exactly 14 letters and fills its field, whereas "Bravo" needs nine
  // blanks.
  h.input.add({"28", "5"});
  chooseNatureAndDemeanor(h.console, h.random, h.character);
  auto screen = rows(h.console.screen());
  EXPECT_EQ(screen[0], "Nature: Traditionalist");
  EXPECT_EQ(h.character.demeanor, "Bravo         ");
}

TEST(ChooseNatureAndDemeanor, BothRandomDrawTheNatureFirst) {
  Harness<> h;
  h.input.add({"0", "0"});
  chooseNatureAndDemeanor(h.console, h.random, h.character);
  // The first random value, 0.7055475, times 30 entries is about 21.2, which falls in the 22nd.
  EXPECT_EQ(h.character.natureNumber, 22);
  EXPECT_EQ(h.character.demeanorNumber, 17);
  EXPECT_EQ(h.character.nature, "Martyr        ");
  EXPECT_EQ(h.character.demeanor, "Gallant       ");
}

TEST(ChooseNatureAndDemeanor, AnswerOutsideTheMenuKeepsTheEarlierName) {
  Harness<> h;
  h.input.add({"31", "1.5"});
  chooseNatureAndDemeanor(h.console, h.random, h.character);
  EXPECT_EQ(h.character.natureNumber, 31);
  EXPECT_EQ(h.character.demeanorNumber, 1.5f);
  EXPECT_TRUE(h.character.nature.isAll('\0'));
  EXPECT_EQ(rows(h.console.screen())[0], "Nature: " + std::string(14, '\0'));

  h.input.add({"12", "-7"});
  chooseNatureAndDemeanor(h.console, h.random, h.character);
  h.input.add({"45", "1e30"});
  chooseNatureAndDemeanor(h.console, h.random, h.character);
  EXPECT_EQ(h.character.nature, "Curmudgeon    ");
  // None of the three passes gave a valid Demeanor, so its initial NULs are still there.
  EXPECT_TRUE(h.character.demeanor.isAll('\0'));
  EXPECT_EQ(rows(h.console.screen())[0], "Nature: Curmudgeon");
}

}  // namespace
}  // namespace nocturne::testing
