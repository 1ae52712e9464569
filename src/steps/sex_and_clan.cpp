#include "steps/sex_and_clan.h"

#include <array>
#include <string>
#include <string_view>

#include "console/menu_layout.h"

namespace nocturne {
namespace {

constexpr std::string_view kSexQuestion = "What is the sex of the character? ";
constexpr std::array<std::string_view, 2> kSexEntries = {"1 = Male   ", "2 = Female "};
constexpr std::string_view kSexRandom = "0 = Random";
constexpr float kMale = 1;
constexpr float kFemale = 2;
constexpr int kSexes = 2;
constexpr std::array<std::string_view, kSexes> kSexTexts = {"Male  ", "Female"};

constexpr std::string_view kClanQuestion = "What Clan is the character from?";
constexpr std::string_view kClanRandom = " 0 = Random";
constexpr std::size_t kClansPerRow = 5;

// Menu number k is entry k - 1; every text is 11 characters.
constexpr std::array<std::string_view, 18> kClans = {
    "Anarch     ", "Assamite   ", "Baali      ", "Brujah     ", "Caitiff    ", "Cappadocian",
    "Gangrel    ", "Giovanni   ", "Inconnu    ", "Lasombra   ", "Malkavian  ", "Nosferatu  ",
    "Ravanos    ", "Settite    ", "Tremere    ", "Toreador   ", "Tzismice   ", "Ventrue    ",
};

template <std::size_t N>
std::vector<std::string> trimmedNames(const std::array<std::string_view, N>& texts) {
  std::vector<std::string> names;
  names.reserve(N);
  for (std::string_view text : texts) names.push_back(trimRight(text));
  return names;
}

// " 1 = Anarch     ": the number right-aligned in two columns, then the clan text, whose
// padding the last column of a row leaves off.
const std::array<std::string, 18> kClanEntries = [] {
  std::array<std::string, 18> entries;
  for (std::size_t k = 0; k < kClans.size(); ++k) {
    const std::string number = std::to_string(k + 1);
    std::string_view clan = kClans[k];
    if (k % kClansPerRow == kClansPerRow - 1) clan = clan.substr(0, clan.find_last_not_of(' ') + 1);
    entries[k] = std::string(2 - number.size(), ' ') + number + " = " + std::string(clan);
  }
  return entries;
}();

Menu sexMenu() {
  Menu menu = rowMenu(kSexEntries, kSexRandom);
  menu.heading = kSexQuestion;
  menu.headingInline = true;
  return menu;
}

Menu clanMenu() {
  Menu menu;
  menu.heading = kClanQuestion;
  menu.entries.assign(kClanEntries.begin(), kClanEntries.end());
  menu.random = kClanRandom;
  menu.randomAt = Menu::RandomAt::endOfLastRow;
  menu.columns = kClansPerRow;
  return menu;
}

}  // namespace

// Both questions' "? " stands below their menu's last row.
const MenuQuestion& sexQuestion() {
  static const std::string row = lastRowText(sexMenu());
  static const MenuQuestion question{row, trimmedNames(kSexTexts)};
  return question;
}

const MenuQuestion& clanQuestion() {
  static const std::string row = lastRowText(clanMenu());
  static const MenuQuestion question{row, trimmedNames(kClans)};
  return question;
}

void chooseSexAndClan(Console& console, RandomSource& random, Character& character) {
  // Asked again, below the previous question, until the answer is 1 or 2; 0 always ends it.
  do {
    showMenu(console, sexMenu());
    character.sexNumber = pickOrRandom(random, console.askNumber(""), kSexes);
  } while (character.sexNumber != kMale && character.sexNumber != kFemale);
  character.sexText = kSexTexts[character.sexNumber == kMale ? 0 : 1];

  console.clearScreen();
  showMenu(console, clanMenu());
  character.clanNumber =
      pickOrRandom(random, console.askNumber(""), static_cast<int>(kClans.size()));
  // An answer outside the table is kept as answered; the clan text stays as it was.
  for (std::size_t k = 0; k < kClans.size(); ++k)
    if (character.clanNumber == static_cast<float>(k + 1)) character.clanText = kClans[k];

  console.clearScreen();
  showTable(console, {.items = {labelled("Sex: ", character.sexText),
                                labelled("Clan: ", character.clanText)}});
}

}  // namespace nocturne
