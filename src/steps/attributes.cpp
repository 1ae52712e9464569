#include "steps/attributes.h"

#include <array>
#include <string_view>

#include "steps/menu_choice.h"
#include "steps/point_screens.h"

namespace nocturne {
namespace {

using Rating = float Character::*;

struct AttributeGroup {
  std::string_view heading;
  std::array<std::string_view, 3> labels;  // in choice order
  std::array<Rating, 3> ratings;
  std::string_view choiceLine;
};

constexpr std::array<AttributeGroup, 3> kGroups = {{
    {"Your physical attributes are:",
     {"Strength", "Dexterity", "Stamina"},
     {&Character::strength, &Character::dexterity, &Character::stamina},
     "1 = Strength  2 = Dexterity 3 = Stamina   0 = Random"},
    {"Your social attributes are:",
     {"Appearance", "Charisma", "Manipulation"},
     {&Character::appearance, &Character::charisma, &Character::manipulation},
     "1 = Apperance  2 = Charisma    3 = Manipulation 0 = Random"},
    {"Your mental attributes are:",
     {"Intellingence", "Perception", "Wits"},
     {&Character::intelligence, &Character::perception, &Character::wits},
     "1 = Intelligence 2 = Perception 3 = Wits 0 = Random"},
}};

constexpr Ranking kRanking = {
    "1 = Physical 2 = Social   3 = Mental 0 = Random",
    {"Which is your primary Attribute", "Which is your secondary attribute",
     "Which is your tertiary attribute"},
    {7, 5, 3},
};

constexpr PointsPrompt kPointsPrompt = {"Which would you like to add 1 of your", "points to?"};

struct SummaryEntry {
  std::string_view label;
  Rating rating;
};

// Row by row; the columns are the Physical, Social and Mental ratings.
constexpr std::array<std::array<SummaryEntry, 3>, 3> kSummary = {{
    {{{"Strength:  ", &Character::strength},
      {"Charisma:     ", &Character::charisma},
      {"Perception:   ", &Character::perception}}},
    {{{"Dexterity: ", &Character::dexterity},
      {"Manipulation: ", &Character::manipulation},
      {"Intelligence: ", &Character::intelligence}}},
    {{{"Stamina:   ", &Character::stamina},
      {"Apperance:    ", &Character::appearance},
      {"Wits:         ", &Character::wits}}},
}};

void showPointScreen(Console& console, RandomSource& random, Character& character,
                     const AttributeGroup& group, float pool) {
  console.clearScreen();
  console.printLine(group.heading);
  for (std::size_t i = 0; i < group.ratings.size(); ++i)
    printRating(console, group.labels[i], character.*group.ratings[i]);
  console.printLine();
  printPointsLeft(console, kPointsPrompt, pool);
  console.printLine(group.choiceLine);
  const float pick = askPick(console, random, static_cast<int>(group.ratings.size()));
  if (const auto choice = menuIndex(pick, group.ratings.size()))
    character.*group.ratings[*choice] += 1;
}

void showSummary(Console& console, const Character& character) {
  console.clearScreen();
  for (const auto& row : kSummary) {
    for (const SummaryEntry& entry : row)
      printRating(console, entry.label, character.*entry.rating);
    console.printLine();
  }
}

}  // namespace

void chooseAttributes(Console& console, RandomSource& random, Character& character) {
  askRanks(console, kRanking,
           {&character.primaryAttributes, &character.secondaryAttributes,
            &character.tertiaryAttributes});
  for (const AttributeGroup& group : kGroups)
    for (Rating rating : group.ratings) character.*rating = 1;
  separateGroups(random, character.primaryAttributes, character.secondaryAttributes,
                 character.tertiaryAttributes);
  allocateRanks(
      kRanking,
      {character.primaryAttributes, character.secondaryAttributes, character.tertiaryAttributes},
      [&](std::size_t group, float pool) {
        showPointScreen(console, random, character, kGroups[group], pool);
      });
  showSummary(console, character);
}

}  // namespace nocturne
