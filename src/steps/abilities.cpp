/*
 * Runs the abilities step: zeroes the ratings, asks which group comes first, second and third,
 * hands out points one screen at a time and ends with a summary page for each group. kGroups ties
 * the labels of a group to its rating array in Character, so the same two screen functions serve
 * all three. The ranks are kept in the character and passed from there to separateGroups and
 * allocateRanks.
 */
#include "steps/abilities.h"

#include <array>
#include <string_view>

#include "console/menu_layout.h"
#include "steps/menu_choice.h"
#include "steps/point_screens.h"

namespace nocturne {
namespace {

constexpr std::size_t kSlots = 10;
using Ratings = std::array<float, kSlots> Character::*;

// The slot index joins the three arrays: menuLabels[k], summaryLabels[k] and ratings[k] belong to
// the same ability, so a change of order has to be made in all of them and in Character's array.
// The ratings member is a pointer to member, which lets one constant table serve any character.
struct AbilityGroup {
  std::string_view heading;
  Ratings ratings;
  std::array<std::string_view, kSlots> menuLabels;     // on the point screens
  std::array<std::string_view, kSlots> summaryLabels;  // on the summary pages
};

constexpr std::array<AbilityGroup, 3> kGroups = {{
    {"Your Talents are:",
     &Character::talents,
     {"1  Acting:", "2  Alertness:", "3  Athletics:", "4  Brawl:", "5  Dodge:", "6  Empathy:",
      "7  Intimidation:", "8  Leadership:", "9  Streetwise:", "10 Subterfuge:"},
     {"Acting:", "Alertness:", "Athletics:", "Brawl:", "Dodge:", "Empathy:", "Intimidation:",
      "Leadership:", "Streetwise:", "Subterfuge:"}},
    {"Your Skills are:",
     &Character::skills,
     {"1  Animal Ken:", "2  Drive:", "3  Etiquette:", "4  Firearms:", "5  Melee:", "6  Music:",
      "7  Repair:", "8  Security:", "9  Stealth:", "10 Survival"},
     {"Animal Ken:", "Drive:", "Etiquette:", "Firearms:", "Melee:", "Music:", "Repair:",
      "Security:", "Stealth:", "Survival"}},
    {"Your Knowledges are:",
     &Character::knowledges,
     {"1  Bureaucracy:", "2  Computer:", "3  Finance:", "4  Investigation:", "5  Law:",
      "6  Linguistics:", "7  Medicine:", "8  Occult:", "9  Politics:", "10 Science:"},
     {"Bureaucracy:", "Computer:", "Finance:", "Investigation:", "Law:", "Linguistics:",
      "Medicine:", "Occult:", "Politics:", "Science:"}},
}};

// The choices stand in the order of kGroups: 1 is Talents, at index 0.
constexpr Ranking kRanking = {
    {"1 = Talents    ", "2 = Skills    ", "3 = Knowledges "},
    {"Which is your primary Ability", "Which is your secondary Ability",
     "Which is yout tertiary Ability"},
    {13, 9, 5},
};

constexpr PointsPrompt kPointsPrompt = {"Which would you like to add 1 of your", "points to?"};
constexpr std::string_view kRandomLine = "0  Random";
constexpr std::string_view kPressAnyKey = "PRESS ANY KEY TO CONTINUE";

void showPointScreen(Console& console, RandomSource& random, Character& character,
                     const AbilityGroup& group, float pool) {
  console.clearScreen();
  Menu menu;
  menu.heading = group.heading;
  menu.entries.assign(group.menuLabels.begin(), group.menuLabels.end());
  // The ratings are handed over anew on each call, so the screen shows the points added before.
  menu.ratings = character.*group.ratings;
  menu.random = kRandomLine;
  showMenu(console, menu);
  // The pool is printed here but not counted down.
  printPointsLeft(console, kPointsPrompt, pool);
  const float pick = askPick(console, random, static_cast<int>(kSlots));
  // Pick 3 is Athletics, in slot 2. A pick for which menuIndex gives no slot adds nothing.
  if (const auto slot = menuIndex(pick, kSlots)) (character.*group.ratings)[*slot] += 1;
}

void showSummaryPage(Console& console, const Character& character, const AbilityGroup& group) {
  console.clearScreen();
  Table summary{.heading = group.heading};
  for (std::size_t slot = 0; slot < kSlots; ++slot)
    summary.items.push_back(rated(group.summaryLabels[slot], (character.*group.ratings)[slot]));
  showTable(console, summary);
  console.printLine(kPressAnyKey);
  // Without this wait the next page, or the clear that ends the step, would wipe the page at once.
  console.waitKey();
}

}  // namespace

void chooseAbilities(Console& console, RandomSource& random, Character& character) {
  for (const AbilityGroup& group : kGroups) (character.*group.ratings).fill(0);
  askRanks(
      console, kRanking,
      {&character.primaryAbilities, &character.secondaryAbilities, &character.tertiaryAbilities});
  // This runs between the questions and the allocation, so it needs the answers already stored in
  // the character.
  separateGroups(random, character.primaryAbilities, character.secondaryAbilities,
                 character.tertiaryAbilities);
  allocateRanks(
      kRanking,
      {character.primaryAbilities, character.secondaryAbilities, character.tertiaryAbilities},
      [&](std::size_t group, float pool) {
        showPointScreen(console, random, character, kGroups[group], pool);
      });
  for (const AbilityGroup& group : kGroups) showSummaryPage(console, character, group);
  console.clearScreen();
}

}  // namespace nocturne
