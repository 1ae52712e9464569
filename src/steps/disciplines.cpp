/*
 * Hands out Discipline dots one pick at a time, redrawing the menu before every question so that
 * it shows the dots given so far. Each answer stays in disciplinePicks, with 0 replaced by the
 * number drawn, and is then turned into a table index. That index selects the dot count to raise,
 * whereas the pick's position selects the name slot. A summary of the names ends the step.
 */
#include "steps/disciplines.h"

#include <array>
#include <string_view>

#include "console/menu_layout.h"
#include "steps/menu_choice.h"

namespace nocturne {
namespace {

struct Discipline {
  std::string_view menuLabel;  // 16 characters
  std::string_view storedName;
};

// Disciplines 1-12 form the left column of the menu, 13-24 the right one.
constexpr std::array<Discipline, 24> kDisciplines = {{
    {"1  Animalism    ", "Animalism"},     {"2  Auspex       ", "Auspex"},
    {"3  Bardo        ", "Bardo"},         {"4  Celerity     ", "Celerity"},
    {"5  Chimestry    ", "Chimestry"},     {"6  Dementation  ", "Dementation"},
    {"7  Dominate     ", "Dominate"},      {"8  Fortitude    ", "Fortitude"},
    {"9  Melpominee   ", "Melpominee"},    {"10 Mortis       ", "Mortis"},
    {"11 Mytherceria  ", "Mytherceria"},   {"12 Necromancy   ", "Necromancy"},
    {"13 Obeah        ", "Obeah"},         {"14 Obfuscate    ", "Obfuscate"},
    {"15 Obtenebration", "Obtenebration"}, {"16 Potence      ", "Potence"},
    {"17 Presence     ", "Presence"},      {"18 Protean      ", "Protean"},
    {"19 Quietus      ", "Quietus"},       {"20 Serpentis    ", "Serpentis"},
    {"21 Spiritus     ", "Spiritus"},      {"22 Thanantosis  ", "Thanantosis"},
    {"23 Thaumaturgy  ", "Thaumaturgy"},   {"24 Vicissitude  ", "Vicissitude"},
}};
// With 24 entries this makes 12 rows, from 1 beside 13 to 12 beside 24.
constexpr std::size_t kMenuColumns = 2;

constexpr std::string_view kRandomLine = "0  Random";
// The 3 is plain text: the number of questions is the size of disciplinePicks, so a change to
// either needs the other changed as well.
constexpr std::string_view kQuestion = "Which do you want to spend 1 of your 3 points on";
constexpr std::string_view kSummaryHeading = "Disciplines:";

void showDisciplineMenu(Console& console, const Character& character) {
  console.clearScreen();
  Menu menu;
  for (const Discipline& discipline : kDisciplines) menu.entries.push_back(discipline.menuLabel);
  menu.ratings = character.disciplineDots;
  menu.random = kRandomLine;
  menu.randomAt = Menu::RandomAt::firstLine;
  menu.columns = kMenuColumns;
  menu.downColumns = true;
  menu.zoned = true;
  showMenu(console, menu);
}

}  // namespace

void chooseDisciplines(Console& console, RandomSource& random, Character& character) {
  // The dots are built up by addition, so a repeated run has to start from zero.
  character.disciplineDots.fill(0);
  for (std::size_t pick = 0; pick < character.disciplinePicks.size(); ++pick) {
    showDisciplineMenu(console, character);
    // A reference into the character, so the number is recorded even when it names no Discipline.
    float& answer = character.disciplinePicks[pick];
    answer =
        pickOrRandom(random, console.askNumber(kQuestion), static_cast<int>(kDisciplines.size()));
    // A pick outside the menu is spent: no dot, and the name slot keeps what it held.
    if (const auto index = menuIndex(answer, kDisciplines.size())) {
      character.disciplineDots[*index] += 1;
      character.disciplineNames[pick] = kDisciplines[*index].storedName;
    }
  }
  console.clearScreen();
  Table summary{.heading = kSummaryHeading};
  for (const auto& name : character.disciplineNames) summary.items.push_back(labelled({}, name));
  showTable(console, summary);
}

}  // namespace nocturne
