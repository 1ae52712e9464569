/*
 * Spends Background points, one screen per name slot. Each screen shows the dots so far, takes a
 * number, and turns it through pickOrRandom and menuIndex into a row of the table; that row's dot
 * count rises and its name goes into the slot. Dots are therefore kept per Background and names
 * per point spent, and a closing table lists the names.
 */
#include "steps/backgrounds.h"

#include <array>
#include <string_view>

#include "console/menu_layout.h"
#include "steps/menu_choice.h"
#include "steps/point_screens.h"

namespace nocturne {
namespace {

struct Background {
  std::string_view menuLabel;   // 13 characters
  std::string_view storedName;  // 10 characters
};

// A row's position is its menu number less one, and the same index addresses backgroundDots, so
// rows and their printed numbers must move together.
constexpr std::array<Background, 10> kBackgrounds = {{
    {"1  Allies    ", "Allies    "},
    {"2  Contacts  ", "Contacts  "},
    {"3  Fame      ", "Fame      "},
    {"4  generation", "Generation"},
    {"5  Herd      ", "Herd      "},
    {"6  Influence ", "Influence "},
    {"7  Mentor    ", "Mentor    "},
    {"8  Resources ", "Resources "},
    {"9  Retainers ", "Retainers "},
    {"10 Status    ", "Status    "},
}};

constexpr std::string_view kRandomLine = "0  Random";
constexpr PointsPrompt kPointsPrompt = {
    "Which Background would you like to spend 1 of your remaining", "on?"};
constexpr std::string_view kListHeading = "Backgrounds:";
// Sets just the count on display; the number of screens comes from the size of backgroundNames, so
// the two must change together.
constexpr float kPoints = 5;

}  // namespace

void chooseBackgrounds(Console& console, RandomSource& random, Character& character) {
  character.backgroundDots.fill(0);
  float pointsLeft = kPoints;
  for (std::size_t slot = 0; slot < character.backgroundNames.size(); ++slot) {
    console.clearScreen();
    Menu menu;
    for (const Background& background : kBackgrounds) menu.entries.push_back(background.menuLabel);
    menu.ratings = character.backgroundDots;
    menu.random = kRandomLine;
    showMenu(console, menu);
    printPointsLeft(console, kPointsPrompt, pointsLeft);
    float pick = console.askNumber("");
    // The point is spent whatever the answer; an answer outside the menu buys nothing and
    // leaves the slot's name as an earlier pass left it.
    pointsLeft -= 1;
    pick = pickOrRandom(random, pick, static_cast<int>(kBackgrounds.size()));
    if (const auto index = menuIndex(pick, kBackgrounds.size())) {
      // Answering 5 twice gives index 4 two dots and writes Herd into two slots.
      character.backgroundDots[*index] += 1;
      character.backgroundNames[slot] = kBackgrounds[*index].storedName;
    }
  }
  console.clearScreen();
  Table list{.heading = kListHeading};
  for (const std::string& name : character.backgroundNames)
    list.items.push_back(labelled({}, name));
  showTable(console, list);
}

}  // namespace nocturne
