/*
 * Runs the attributes step: asks the order of the three groups, starts every attribute at 1, adds
 * points one screen at a time and prints a table of all nine. The attributes are separate float
 * members of Character, so the tables hold pointers to members, and one point screen serves each
 * group. The ranks are stored in the character, pass through separateGroups and then steer
 * allocateRanks.
 */
#include "steps/attributes.h"

#include <array>
#include <string_view>

#include "console/menu_layout.h"
#include "steps/menu_choice.h"
#include "steps/point_screens.h"

namespace nocturne {
namespace {

using Rating = float Character::*;

// The index joins labels, ratings and choices: choice 2 is labels[1] and ratings[1], so reordering
// one means reordering all three.
struct AttributeGroup {
  std::string_view heading;
  std::array<std::string_view, 3> labels;  // in choice order
  std::array<Rating, 3> ratings;
  std::array<std::string_view, 3> choices;  // the menu below the points, on one row
};

constexpr std::array<AttributeGroup, 3> kGroups = {{
    {"Your physical attributes are:",
     {"Strength", "Dexterity", "Stamina"},
     {&Character::strength, &Character::dexterity, &Character::stamina},
     {"1 = Strength  ", "2 = Dexterity ", "3 = Stamina   "}},
    {"Your social attributes are:",
     {"Appearance", "Charisma", "Manipulation"},
     {&Character::appearance, &Character::charisma, &Character::manipulation},
     {"1 = Apperance  ", "2 = Charisma    ", "3 = Manipulation "}},
    {"Your mental attributes are:",
     {"Intellingence", "Perception", "Wits"},
     {&Character::intelligence, &Character::perception, &Character::wits},
     {"1 = Intelligence ", "2 = Perception ", "3 = Wits "}},
}};

// Choice 1 is kGroups[0], so the two lists have to keep the same order.
constexpr Ranking kRanking = {
    {"1 = Physical ", "2 = Social   ", "3 = Mental "},
    {"Which is your primary Attribute", "Which is your secondary attribute",
     "Which is your tertiary attribute"},
    {7, 5, 3},
};

constexpr PointsPrompt kPointsPrompt = {"Which would you like to add 1 of your", "points to?"};
constexpr std::string_view kChoiceRandom = "0 = Random";

// Each entry carries its own member pointer, so the summary need not follow the choice order:
// Charisma heads the social column but is choice 2 on the point screen.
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
  Table ratings{group.heading, {}, group.ratings.size()};
  for (std::size_t i = 0; i < group.ratings.size(); ++i)
    ratings.items.push_back(rated(group.labels[i], character.*group.ratings[i]));
  showTable(console, ratings);
  printPointsLeft(console, kPointsPrompt, pool);
  showMenu(console, rowMenu(group.choices, kChoiceRandom));
  const float pick = askPick(console, random, static_cast<int>(group.ratings.size()));
  // In the social group, pick 2 adds one to charisma. A pick for which menuIndex gives no index
  // leaves the ratings as they are.
  if (const auto choice = menuIndex(pick, group.ratings.size()))
    character.*group.ratings[*choice] += 1;
}

void showSummary(Console& console, const Character& character) {
  console.clearScreen();
  Table summary{{}, {}, kSummary.front().size()};
  // Entries go in row by row, so the first three are Strength, Charisma and Perception, one from
  // each group.
  for (const auto& row : kSummary)
    for (const SummaryEntry& entry : row)
      summary.items.push_back(rated(entry.label, character.*entry.rating));
  showTable(console, summary);
}

}  // namespace

void chooseAttributes(Console& console, RandomSource& random, Character& character) {
  askRanks(console, kRanking,
           {&character.primaryAttributes, &character.secondaryAttributes,
            &character.tertiaryAttributes});
  // The ratings are set, not added to, before any points are given: running the step again starts
  // from 1, and an attribute that gets no points ends at 1.
  for (const AttributeGroup& group : kGroups)
    for (Rating rating : group.ratings) character.*rating = 1;
  separateGroups(random, character.primaryAttributes, character.secondaryAttributes,
                 character.tertiaryAttributes);
  // The callback holds the character by reference, so each point screen shows what the earlier
  // ones added.
  allocateRanks(
      kRanking,
      {character.primaryAttributes, character.secondaryAttributes, character.tertiaryAttributes},
      [&](std::size_t group, float pool) {
        showPointScreen(console, random, character, kGroups[group], pool);
      });
  // No key is awaited and nothing is cleared afterwards, so the table is still on the screen when
  // the step returns.
  showSummary(console, character);
}

}  // namespace nocturne
