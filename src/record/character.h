// The record of everything the creation steps decide. Numbers start at 0, texts empty,
// fixed-width texts as NULs. Slots numbered from 1 in the dialogue are indexes from 0 here.
#pragma once

#include <array>
#include <string>

#include "record/fixed_text.h"

namespace nocturne {

struct Character {
  // Identity
  FixedText<31> name;
  FixedText<29> player;
  FixedText<26> chronicle;
  FixedText<30> haven;
  FixedText<28> characterConcept;  // the concept ("concept" is a C++ keyword)
  FixedText<32> age;

  // Sex and clan
  float sexNumber = 0;
  std::string sexText;
  float clanNumber = 0;
  std::string clanText;

  // Nature and Demeanor
  float natureNumber = 0;
  float demeanorNumber = 0;
  FixedText<14> nature;
  FixedText<14> demeanor;

  // Disciplines
  std::array<float, 3> disciplinePicks{};
  std::array<FixedText<14>, 3> disciplineNames{};
  std::array<float, 24> disciplineDots{};

  // Attributes
  float primaryAttributes = 0;
  float secondaryAttributes = 0;
  float tertiaryAttributes = 0;
  float strength = 0, dexterity = 0, stamina = 0;
  float appearance = 0, charisma = 0, manipulation = 0;
  float intelligence = 0, perception = 0, wits = 0;

  // Abilities
  float primaryAbilities = 0;
  float secondaryAbilities = 0;
  float tertiaryAbilities = 0;
  std::array<float, 10> talents{};
  std::array<float, 10> skills{};
  std::array<float, 10> knowledges{};

  // Backgrounds; slot 4 (index 3) is Generation
  std::array<float, 10> backgroundDots{};
  std::array<std::string, 5> backgroundNames{};

  // Road and Virtues
  float roadNumber = 0;
  FixedText<15> roadText;
  float conscience = 0, conviction = 0, instinct = 0, selfControl = 0, courage = 0;
  float roadRating = 0;
  float willpower = 0;

  // Derangement
  FixedText<22> derangement;
};

// The Generation Background's slot in backgroundDots.
inline constexpr std::size_t kGenerationBackground = 3;

// 13 minus the Generation Background dots; worked out whenever the sheet shows it.
inline float generation(const Character& character) {
  return 13 - character.backgroundDots[kGenerationBackground];
}

}  // namespace nocturne
