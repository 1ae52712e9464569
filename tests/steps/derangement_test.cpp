/*
 * Checks how chooseDerangement colours its menu on the screen and what text it stores for a reply.
 * Both tests go through startChooser, which sets up the screen and the field, queues one reply and
 * runs the step. The parameterised suite then covers valid, random and unusable replies by
 * comparing the complete 22-character field, including the part the step leaves untouched.
 */
#include "steps/derangement.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/case_name.h"
#include "support/harness.h"

namespace nocturne::testing {
namespace {

// The chooser starts where the flow leaves it: a cleared screen and the default of underscores.
void startChooser(Harness<>& h, const char* reply) {
  h.console.clearScreen();
  // The fill has to come before the call: a short name replaces only the start of the field, and
  // the underscores behind it remain.
  h.character.derangement.fill('_');
  h.input.add(reply);
  chooseDerangement(h.console, h.random, h.character);
}

TEST(ChooseDerangement, MenuColoursLineByLineAndColour7AtTheEnd) {
  Harness<> h;
  startChooser(h, "5");
  EXPECT_EQ(h.character.derangement, "Multiple Personalities");
  EXPECT_EQ(h.console.colour(), 7);

  // 22 description rows, the question and the reply fill the text area; the line break after
  // the reply scrolled the first description row away.
  constexpr std::array<int, 21> kRowColours = {4, 5,  6,  7,  7,  7,  7,  7,  7,  9, 9,
                                               9, 10, 11, 11, 12, 12, 13, 13, 14, 14};
  const Screen& screen = h.console.screen();
  EXPECT_EQ(rowText(screen, 1),
            "character can forget abilities and be unable to use them for the duration.");
  EXPECT_EQ(rowText(screen, 4),
            "4  Manic-Depression: You sink into deep and fitful depressions, showing no");
  EXPECT_EQ(rowText(screen, 21),
            "was expected of you.  Willpower is regained inthe way a Child's is.");
  // Rows and columns count from 1, while kRowColours is indexed from 0. Each cell up to the end of
  // the trimmed text is compared, so a colour change in the middle of a row would be caught.
  for (int row = 1; row <= 21; ++row) {
    const int length = static_cast<int>(rowText(screen, row).size());
    // Guards the inner loop, which would pass without checking a single cell if the row were
    // blank.
    ASSERT_GE(length, 30) << row;
    for (int column = 1; column <= length; ++column)
      ASSERT_EQ(screen.at(row, column).colour, kRowColours[row - 1]) << row << "," << column;
  }
  EXPECT_EQ(rowText(screen, 22), "Which derangement do you want?");
  EXPECT_EQ(screen.at(22, 1).colour, 7);
  EXPECT_EQ(rowText(screen, 23), "? 5");
  // Column 3 is the echoed reply itself, after the question mark and the blank.
  EXPECT_EQ(screen.at(23, 3).colour, 7);
  EXPECT_EQ(rowText(screen, 24), "");
}

// One reply and the complete field expected after it.
struct PickCase {
  const char* reply;
  std::string stored;
  // The case's name, also what GoogleTest prints for it (instead of the object's bytes).
  friend void PrintTo(const PickCase& c, std::ostream* os) { *os << caseName(c.reply); }
};

class DerangementPick : public ::testing::TestWithParam<PickCase> {};

TEST_P(DerangementPick, StoresTheFirst22Characters) {
  Harness<> h;
  startChooser(h, GetParam().reply);
  EXPECT_EQ(h.character.derangement, GetParam().stored);
}

// The expected texts are 22 characters long: "Amnesia," has 8, so 14 underscores follow, while
// "Delusions of Grandeur," fills the field exactly. Replies that match no entry leave all 22
// underscores.
INSTANTIATE_TEST_SUITE_P(Replies, DerangementPick,
                         ::testing::Values(PickCase{"1", "Amnesia," + std::string(14, '_')},
                                           PickCase{"2", "Delusions of Grandeur,"},
                                           PickCase{"4", "Manic Depression," + std::string(5, '_')},
                                           PickCase{"10", "Regression," + std::string(11, '_')},
                                           // The first draw, 0.7055475, gives 8.
                                           PickCase{"0", "Paranoia," + std::string(13, '_')},
                                           PickCase{"", "Paranoia," + std::string(13, '_')},
                                           PickCase{"11", std::string(22, '_')},
                                           PickCase{"-3", std::string(22, '_')},
                                           PickCase{"2.5", std::string(22, '_')},
                                           PickCase{"1e38", std::string(22, '_')}),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace nocturne::testing
