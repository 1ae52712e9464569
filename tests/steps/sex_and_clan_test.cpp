/*
 * Checks the two questions of chooseSexAndClan, which treat bad answers differently. The sex is
 * asked again until it is usable, while a clan outside the table is accepted and its number stored
 * without a new text. The suite runs single passes over pairs of replies; the separate tests cover
 * the repeated question, the screens and a second pass on the same Character. A reply of 0 takes
 * the next random value, so which draw the clan gets depends on how the sex was answered.
 */
#include "steps/sex_and_clan.h"

#include <gtest/gtest.h>

#include <string>

#include "steps/step_screens.h"
#include "support/case_name.h"
#include "support/harness.h"

namespace nocturne::testing {
namespace {

constexpr const char* kSexQuestion =
    "What is the sex of the character? 1 = Male   2 = Female 0 = Random\n";

// Two replies and what they should leave behind. The numbers are floats because a clan reply such
// as 2.5 is stored unrounded.
struct SexAndClanCase {
  const char* sexReply;
  const char* clanReply;
  float sexNumber;
  const char* sexText;
  float clanNumber;
  const char* clanText;
  // The case's name, also what GoogleTest prints for it (instead of the object's bytes).
  friend void PrintTo(const SexAndClanCase& c, std::ostream* os) {
    *os << caseName({c.sexReply, c.clanReply});
  }
};

class SexAndClanAnswers : public ::testing::TestWithParam<SexAndClanCase> {};

TEST_P(SexAndClanAnswers, StoreTheNumbersAndTheirTexts) {
  const SexAndClanCase& c = GetParam();
  Harness<> h;
  h.input.add({c.sexReply, c.clanReply});
  chooseSexAndClan(h.console, h.random, h.character);
  EXPECT_EQ(h.character.sexNumber, c.sexNumber);
  EXPECT_EQ(h.character.sexText, c.sexText);
  EXPECT_EQ(h.character.clanNumber, c.clanNumber);
  EXPECT_EQ(h.character.clanText, c.clanText);
  EXPECT_EQ(h.input.left(), 0u);
}

// The texts are padded to a fixed width, 6 for the sex and 11 for the clan, which "Female" and
// "Cappadocian" fill exactly. The first random value, 0.7055475, gives 2 of 2 for the sex but 13
// of 18 for the clan, as 0.7055475 times 18 is about 12.7.
INSTANTIATE_TEST_SUITE_P(
    Replies, SexAndClanAnswers,
    ::testing::Values(SexAndClanCase{"1", "3", 1, "Male  ", 3, "Baali      "},
                      SexAndClanCase{"2", "4", 2, "Female", 4, "Brujah     "},
                      SexAndClanCase{"2", "6", 2, "Female", 6, "Cappadocian"},
                      SexAndClanCase{"1", "11", 1, "Male  ", 11, "Malkavian  "},
                      SexAndClanCase{"1", "18", 1, "Male  ", 18, "Ventrue    "},
                      // The first draw gives Female, the second clan 10.
                      SexAndClanCase{"0", "0", 2, "Female", 10, "Lasombra   "},
                      // A bare Enter is 0; the clan then gets the first draw.
                      SexAndClanCase{"1", "", 1, "Male  ", 13, "Ravanos    "},
                      // Outside the table: kept as answered, no clan text.
                      SexAndClanCase{"1", "19", 1, "Male  ", 19, ""},
                      SexAndClanCase{"2", "-1", 2, "Female", -1, ""},
                      SexAndClanCase{"2", "2.5", 2, "Female", 2.5f, ""}),
    [](const auto& info) {
      // Both replies are needed for a unique name, since the same sex reply occurs in several
      // cases; "2" and "-1" become "2__minus1".
      return caseName({info.param.sexReply, info.param.clanReply});
    });

TEST(ChooseSexAndClan, AsksTheSexAgainBelowUntilItIsOneOrTwo) {
  Harness<> h;
  // Three rejected replies, then 2 for Female and 1 for the clan Anarch.
  h.input.add({"3", "1.5", "-1", "2", "1"});
  chooseSexAndClan(h.console, h.random, h.character);

  const auto screens = screensOf(h);
  ASSERT_EQ(screens.size(), 3u);
  // The question is repeated without a clear, so all four attempts stand in element 0, the text
  // before the first clear.
  EXPECT_EQ(screens[0], std::string(kSexQuestion) + "? 3\n" + kSexQuestion + "? 1.5\n" +
                            kSexQuestion + "? -1\n" + kSexQuestion + "? 2\n");
  EXPECT_EQ(screens[1],
            "What Clan is the character from?\n"
            " 1 = Anarch      2 = Assamite    3 = Baali       4 = Brujah      5 = Caitiff\n"
            " 6 = Cappadocian 7 = Gangrel     8 = Giovanni    9 = Inconnu    10 = Lasombra\n"
            "11 = Malkavian  12 = Nosferatu  13 = Ravanos    14 = Settite    15 = Tremere\n"
            "16 = Toreador   17 = Tzismice   18 = Ventrue     0 = Random\n"
            "? 1\n");
  EXPECT_EQ(screens[2], "Sex: Female\nClan: Anarch     \n");
  // The rejected answers drew nothing: the next value is still the first one.
  EXPECT_EQ(h.random.nextValue(), RandomSource().nextValue());
}

TEST(ChooseSexAndClan, ClanOutsideTheTableOnAFirstPassShowsNoClan) {
  Harness<> h;
  h.input.add({"1", "19"});
  chooseSexAndClan(h.console, h.random, h.character);
  EXPECT_EQ(screensOf(h).back(), "Sex: Male  \nClan: \n");
  EXPECT_EQ(h.character.clanNumber, 19);
}

TEST(ChooseSexAndClan, ClanOutsideTheTableKeepsThePreviousPassesClan) {
  Harness<> h;
  // Two replies for each pass: Female and Cappadocian, then Male and a clan number beyond the
  // table.
  h.input.add({"2", "6", "1", "25"});
  chooseSexAndClan(h.console, h.random, h.character);
  chooseSexAndClan(h.console, h.random, h.character);
  EXPECT_EQ(screensOf(h).back(), "Sex: Male  \nClan: Cappadocian\n");
  // The number follows the latest reply while the text still belongs to clan 6, so neither can be
  // derived from the other here.
  EXPECT_EQ(h.character.clanNumber, 25);
  EXPECT_EQ(h.character.sexText, "Male  ");
}

}  // namespace
}  // namespace nocturne::testing
