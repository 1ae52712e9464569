#include "steps/sex_and_clan.h"

#include <array>
#include <string_view>

namespace nocturne {
namespace {

constexpr std::string_view kSexQuestion =
    "What is the sex of the character? 1 = Male   2 = Female 0 = Random";
constexpr float kMale = 1;
constexpr float kFemale = 2;
constexpr int kSexes = 2;
constexpr std::array<std::string_view, kSexes> kSexTexts = {"Male  ", "Female"};

constexpr std::array<std::string_view, 5> kClanMenu = {
    "What Clan is the character from?",
    " 1 = Anarch      2 = Assamite    3 = Baali       4 = Brujah      5 = Caitiff",
    " 6 = Cappadocian 7 = Gangrel     8 = Giovanni    9 = Inconnu    10 = Lasombra",
    "11 = Malkavian  12 = Nosferatu  13 = Ravanos    14 = Settite    15 = Tremere",
    "16 = Toreador   17 = Tzismice   18 = Ventrue     0 = Random",
};

// Menu number k is entry k - 1; every text is 11 characters.
constexpr std::array<std::string_view, 18> kClans = {
    "Anarch     ", "Assamite   ", "Baali      ", "Brujah     ", "Caitiff    ", "Cappadocian",
    "Gangrel    ", "Giovanni   ", "Inconnu    ", "Lasombra   ", "Malkavian  ", "Nosferatu  ",
    "Ravanos    ", "Settite    ", "Tremere    ", "Toreador   ", "Tzismice   ", "Ventrue    ",
};

template <std::size_t N>
std::vector<std::string> trimmedNames(const std::array<std::string_view, N>& texts) {
  std::vector<std::string> names;
  for (std::string_view text : texts) names.push_back(trimRight(text));
  return names;
}

}  // namespace

const MenuQuestion& sexQuestion() {
  static const MenuQuestion question{kSexQuestion, trimmedNames(kSexTexts)};
  return question;
}

// The clan question's "? " stands below the menu's last line.
const MenuQuestion& clanQuestion() {
  static const MenuQuestion question{kClanMenu.back(), trimmedNames(kClans)};
  return question;
}

void chooseSexAndClan(Console& console, RandomSource& random, Character& character) {
  // Asked again, below the previous question, until the answer is 1 or 2; 0 always ends it.
  do {
    console.printLine(kSexQuestion);
    character.sexNumber = pickOrRandom(random, console.askNumber(""), kSexes);
  } while (character.sexNumber != kMale && character.sexNumber != kFemale);
  character.sexText = kSexTexts[character.sexNumber == kMale ? 0 : 1];

  console.clearScreen();
  for (std::string_view line : kClanMenu) console.printLine(line);
  character.clanNumber =
      pickOrRandom(random, console.askNumber(""), static_cast<int>(kClans.size()));
  // An answer outside the table is kept as answered; the clan text stays as it was.
  for (std::size_t k = 0; k < kClans.size(); ++k)
    if (character.clanNumber == static_cast<float>(k + 1)) character.clanText = kClans[k];

  console.clearScreen();
  console.printText("Sex: ");
  console.printLine(character.sexText);
  console.printText("Clan: ");
  console.printLine(character.clanText);
}

}  // namespace nocturne
