#include "steps/nature_and_demeanor.h"

#include <array>
#include <string_view>

#include "console/menu_layout.h"
#include "steps/menu_choice.h"

namespace nocturne {
namespace {

struct Archetype {
  std::string_view menuEntry;   // as printed in the menu
  std::string_view storedName;  // as assigned to the field; differs from the menu in three rows
};

// Entries 1-15 form the left column (19 characters each), 16-30 the right one.
constexpr std::array<Archetype, 30> kArchetypes = {{
    {"1  = Architect     ", "Architect"},
    {"2  = Autocrat      ", "Autocrat"},
    {"3  = Barbarian     ", "Barbarian"},
    {"4  = Bon Vivant    ", "Bon vivant"},
    {"5  = Bravo         ", "Bravo    "},
    {"6  = Caregiver     ", "Caregiver"},
    {"7  = Caretaker     ", "Caretaker"},
    {"8  = Celebrant     ", "Celebrant"},
    {"9  = Child         ", "Child"},
    {"10 = Conformist    ", "Conformist"},
    {"11 = Conniver      ", "Conniver"},
    {"12 = Curmudgeon    ", "Curmudgeon"},
    {"13 = Defender      ", "Defender"},
    {"14 = Deviant       ", "Deviant"},
    {"15 = Director      ", "Director"},
    {"16 Fanatic", "Fanatic"},
    {"17 Gallant", "Gallant"},
    {"18 Innovator", "Innovator"},
    {"19 Jester", "Jester"},
    {"20 Judge", "Judge"},
    {"21 Loner", "Loner"},
    {"22 Martyr", "Martyr"},
    {"23 Monster", "Monster"},
    {"24 Penitent", "Pennitent"},
    {"25 Rebel", "Rebel"},
    {"26 Rogue", "Rogue"},
    {"27 Survivor", "Survivor"},
    {"28 Traditionalist", "Traditionalist"},
    {"29 Tyrant", "Tyrant"},
    {"30 Visionary", "Visionary"},
}};
constexpr std::size_t kMenuColumns = 2;

constexpr std::string_view kRandomLine = "0  = Random";
constexpr std::string_view kNatureQuestion = "What is your character's Nature";
constexpr std::string_view kDemeanorQuestion = "What is your character's Demeanor";
constexpr std::string_view kNatureLabel = "Nature: ";
constexpr std::string_view kDemeanorLabel = "Demeanor: ";

// A number from 0 replaced at random; a name only for an answer from the menu.
void decide(RandomSource& random, float& number, FixedText<14>& name) {
  number = pickOrRandom(random, number, static_cast<int>(kArchetypes.size()));
  if (const auto index = menuIndex(number, kArchetypes.size()))
    name = kArchetypes[*index].storedName;
}

// The menu's own spelling: an entry without its number and "= ".
std::vector<std::string> menuNames() {
  std::vector<std::string> names;
  for (const Archetype& archetype : kArchetypes) {
    std::string_view entry = archetype.menuEntry;
    entry.remove_prefix(entry.find(' '));
    entry.remove_prefix(entry.find_first_not_of(" ="));
    names.push_back(trimRight(entry));
  }
  return names;
}

}  // namespace

const MenuQuestion& natureQuestion() {
  static const MenuQuestion question{kNatureQuestion, menuNames()};
  return question;
}

const MenuQuestion& demeanorQuestion() {
  static const MenuQuestion question{kDemeanorQuestion, menuNames()};
  return question;
}

void chooseNatureAndDemeanor(Console& console, RandomSource& random, Character& character) {
  console.clearScreen();
  Menu menu;
  for (const Archetype& archetype : kArchetypes) menu.entries.push_back(archetype.menuEntry);
  menu.random = kRandomLine;
  menu.randomAt = Menu::RandomAt::firstLine;
  menu.columns = kMenuColumns;
  menu.downColumns = true;
  showMenu(console, menu);
  // Both questions come before either answer is looked at, so the Nature draw comes first.
  character.natureNumber = console.askNumber(kNatureQuestion);
  character.demeanorNumber = console.askNumber(kDemeanorQuestion);
  decide(random, character.natureNumber, character.nature);
  decide(random, character.demeanorNumber, character.demeanor);

  console.clearScreen();
  showTable(console, {.items = {labelled(kNatureLabel, character.nature),
                                labelled(kDemeanorLabel, character.demeanor)}});
}

}  // namespace nocturne
