// A character with every field of the sheet filled in and every rating one digit wide.
#pragma once

#include "record/character.h"

namespace nocturne::testing {

// The stored text sheet is compared with what this character saves, and other sheet tests quote
// its values, so a change here changes their expected results.
inline Character filledCharacter() {
  Character c;
  c.name = "Lucien de Montfort";
  c.player = "Marie Delacroix";
  c.chronicle = "Paris by Night 1197";
  c.haven = "Crypt under Saint-Severin";
  c.characterConcept = "Wandering scholar";
  c.age = "87 (looks 30)";
  c.sexNumber = 1;
  c.sexText = "Male  ";
  c.clanNumber = 16;
  c.clanText = "Toreador   ";
  c.nature = "Architect";
  c.demeanor = "Traditionalist";
  c.disciplineNames[0] = "Auspex";
  c.disciplineNames[1] = "Presence";
  c.disciplineNames[2] = "Auspex";
  c.strength = 2, c.dexterity = 3, c.stamina = 2;
  c.appearance = 4, c.charisma = 3, c.manipulation = 2;
  c.intelligence = 3, c.perception = 2, c.wits = 1;
  c.talents = {0, 1, 0, 2, 1, 3, 0, 1, 0, 2};
  c.skills = {1, 0, 3, 0, 1, 0, 0, 2, 1, 1};
  c.knowledges = {0, 0, 1, 0, 2, 3, 1, 0, 1, 1};
  // Indexed by background, not by slot: the five slots below hold Contacts once, Generation twice
  // and Resources twice, hence 1, 2 and 2.
  c.backgroundDots[1] = 1;  // Contacts, say
  c.backgroundDots[3] = 2;  // Generation: 11
  c.backgroundDots[5] = 2;
  // The blanks belong to the names: each has 10 characters, and an emptied slot makes its line on
  // the sheet 10 shorter.
  c.backgroundNames = {"Generation", "Contacts  ", "Resources ", "Generation", "Resources "};
  c.roadText = "Humanity:  7";
  c.conscience = 3, c.conviction = 1, c.instinct = 1, c.selfControl = 2, c.courage = 4;
  c.roadRating = 7;
  c.willpower = 4;
  c.derangement.fill('_');
  return c;
}

}  // namespace nocturne::testing
