/*
 * Checks what fixed-width texts and a new Character hold at the start, and how assignment fits a
 * literal to the width.
 */
#include "record/fixed_text.h"

#include <gtest/gtest.h>

#include "record/character.h"

namespace nocturne {
namespace {

TEST(FixedText, StartsAsNulsAndAssignmentCutsOrPads) {
  FixedText<14> text;
  EXPECT_EQ(text.view(), std::string(14, '\0'));
  text = "Traditionalist";
  EXPECT_EQ(text, "Traditionalist");
  text = "Child";
  EXPECT_EQ(text, "Child         ");
  EXPECT_FALSE(text == "Child");  // equal only to a literal of all 14 characters
  text = "";
  EXPECT_TRUE(text.isAll(' '));
  FixedText<22> derangement;
  // The literal has 23 characters, so the comma is the one cut.
  derangement = "Multiple Personalities,";
  EXPECT_EQ(derangement, "Multiple Personalities");
}

TEST(Character, StartsWithEveryFieldAtItsInitialValue) {
  const Character c;
  EXPECT_EQ(c.name.view(), std::string(31, '\0'));
  EXPECT_EQ(c.age.view().size(), 32u);
  EXPECT_EQ(c.characterConcept.view().size(), 28u);
  EXPECT_EQ(c.roadText.view(), std::string(15, '\0'));
  EXPECT_TRUE(c.clanText.empty());
  EXPECT_EQ(c.clanNumber, 0);
  EXPECT_EQ(c.disciplineNames[2].view(), std::string(14, '\0'));
  // Without dots in the background Generation the value is 13; the two dots of filledCharacter
  // make it 11.
  EXPECT_EQ(generation(c), 13);
}

}  // namespace
}  // namespace nocturne
