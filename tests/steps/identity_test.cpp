/*
 * Checks askIdentity from the hint through six questions to the review, in the stored fields, on
 * the screen and in the complete transcript. A reply is padded with blanks or cut to its field's
 * width, and one that is empty or blank turns into a line of underscores. A repeated pass on the
 * same Character replaces the earlier answers.
 */
#include "steps/identity.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace nocturne {
namespace {

using testing::Harness;
using testing::rowText;

TEST(Identity, AsksSixQuestionsBelowTheHintAndReviewsThe37ColumnLines) {
  // The replies cover a short name, nothing, only blanks, a text too long for its field, a single
  // underscore and a text with inner blanks. The underscore counts as a real answer, so it is
  // padded with blanks and not drawn out into a line.
  Harness<> h{"Ann", "", "   ", std::string(40, 'p'), "_", "about 300 years"};
  h.console.printLine("left over");
  askIdentity(h.console, h.random, h.character);

  EXPECT_EQ(h.character.name, "Ann" + std::string(28, ' '));
  EXPECT_EQ(h.character.player, std::string(29, '_'));
  EXPECT_EQ(h.character.chronicle, std::string(26, '_'));
  EXPECT_EQ(h.character.haven, std::string(30, 'p'));
  EXPECT_EQ(h.character.characterConcept, '_' + std::string(27, ' '));
  EXPECT_EQ(h.character.age, "about 300 years" + std::string(17, ' '));

  const std::vector<std::string> review = {
      "Name: Ann" + std::string(28, ' '),   "Player: " + std::string(29, '_'),
      "Chronicle: " + std::string(26, '_'), "Haven: " + std::string(30, 'p'),
      "Concept: _" + std::string(27, ' '),  "Age: about 300 years" + std::string(17, ' ')};
  const Screen& s = h.console.screen();
  // Cells are read one by one because rowText drops trailing blanks and would hide the padding.
  // Label and field add up to 37, for example 6 + 31 for the name and 11 + 26 for the chronicle.
  for (int row = 1; row <= 6; ++row) {
    std::string full;
    for (int column = 1; column <= 37; ++column) full += static_cast<char>(s.at(row, column).ch);
    EXPECT_EQ(full, review[row - 1]);
    EXPECT_LE(rowText(s, row).size(), 37u);
  }
  EXPECT_EQ(s.row(), 7);
  EXPECT_EQ(s.column(), 1);

  h.console.present();
  const std::string expected =
      "left over\n\fIf youjust hit enter a line will be put on the character sheet so after it is  "
      " \n"
      "printed you can write it in.\n"
      "What is the character's name? Ann\n"
      "Who is the player? \n"
      "What chronicle is the character going to be used for?    \n"
      "What is the character's Haven? " +
      std::string(40, 'p') +
      "\n"
      "What is the character's concept? _\n"
      "How old is the character? about 300 years\n"
      "\f" +
      review[0] + "\n" + review[1] + "\n" + review[2] + "\n" + review[3] + "\n" + review[4] + "\n" +
      review[5] + "\n";
  EXPECT_EQ(h.transcript, expected);
}

TEST(Identity, TheHintLineBreaksBeforePrinted) {
  Harness<> h{"", "", "", "", "", ""};
  askIdentity(h.console, h.random, h.character);
  h.console.present();
  // The transcript begins with the form feed of the clear; starting at 1 skips it, and the length
  // is one less to match.
  const auto firstRow = h.transcript.substr(1, h.transcript.find('\n') - 1);
  EXPECT_EQ(firstRow.size(), 80u);
  EXPECT_TRUE(firstRow.ends_with("so after it is   "));
  EXPECT_NE(h.transcript.find("\nprinted you can write it in.\n"), std::string::npos);
}

TEST(Identity, ARepeatedPassAsksEverythingAgainAndOverwrites) {
  Harness<> h{"Ann", "Bo", "C", "D", "E", "F", "Zed", "", "", "", "", ""};
  askIdentity(h.console, h.random, h.character);
  askIdentity(h.console, h.random, h.character);
  EXPECT_EQ(h.character.name, "Zed" + std::string(28, ' '));
  // The blank reply overwrites "Bo" and does not keep it.
  EXPECT_EQ(h.character.player, std::string(29, '_'));
  EXPECT_EQ(rowText(h.console.screen(), 1), "Name: Zed");
}

}  // namespace
}  // namespace nocturne
