/*
 * Settles the Road, and with it the Virtues, the Road rating and Willpower. The chosen Road names
 * two Virtues that start at 1; seven point screens then each raise one of these or Courage.
 * Pointers to members of Character let the same menu and review code serve whichever Virtues the
 * Road uses. The totals are taken after the last screen, and the rating is added to the Road's
 * label for the sheet.
 */
#include "steps/road.h"

#include <array>
#include <string>
#include <string_view>

#include "console/menu_layout.h"
#include "console/number_text.h"
#include "steps/menu_choice.h"
#include "steps/point_screens.h"

namespace nocturne {
namespace {

using Virtue = float Character::*;

struct Road {
  std::string_view menuLine;
  std::string_view label;  // goes into roadText, before the rating
  Virtue choice1;          // the two Virtues the Road starts at 1 and answers 1 and 2 raise
  Virtue choice2;
};

constexpr std::array<Road, 8> kRoads = {{
    {"1 Road of the Beast-Feed the beast so it will not break loose.",
     "Beast:", &Character::conviction, &Character::instinct},
    {"2 Road of Blood-Blood grants the power for revenge.", "Blood:", &Character::conviction,
     &Character::selfControl},
    {"3 Road of Chivalry-Treat your equals with honor and your betters with respect.",
     "Chivalry:", &Character::conscience, &Character::selfControl},
    {"4 Road of the Devil-We are created evil and must play our part.",
     "Devil:", &Character::conviction, &Character::instinct},
    {"5 Road of Heaven-God made us vampires to exact his wrath.", "Heaven:", &Character::conscience,
     &Character::selfControl},
    {"6 Road of Humanity-The struggle to maintain one's humanity.",
     "Humanity:", &Character::conscience, &Character::selfControl},
    {"7 Road of Paradox-Existence is a lie change reality for the better.",
     "Paradox:", &Character::conviction, &Character::selfControl},
    {"8 Road of Typhon-Sin and corruption are the keys to understanding.",
     "Typhon:", &Character::conviction, &Character::instinct},
}};

// labelOf searches these rows by member pointer, so a Virtue used by a Road but absent here would
// show with an empty label.
struct VirtueLabel {
  Virtue virtue;
  std::string_view label;  // on the point screens
};

constexpr std::array<VirtueLabel, 5> kVirtueLabels = {{
    {&Character::conscience, "Conscience  "},
    {&Character::conviction, "Conviction  "},
    {&Character::instinct, "Instinct    "},
    {&Character::selfControl, "Self-Control"},
    {&Character::courage, "Courage     "},
}};

constexpr std::string_view kRandomLine = "0  Random";
constexpr std::string_view kQuestion = "Which road does the character follow?";
constexpr PointsPrompt kPointsPrompt = {"Which virtue do you wish to add one of your",
                                        "points to?"};
// Also the number of points: the screens announce 7 down to 1.
constexpr int kPointScreens = 7;
constexpr int kChoices = 3;  // the two Road Virtues, then Courage

struct ReviewLine {
  std::string_view label;
  Virtue value;
};

// Courage has no row; Willpower carries the same number, because chooseRoad copies it over before
// the review.
constexpr std::array<ReviewLine, 5> kReview = {{
    {"Conscience:   ", &Character::conscience},
    {"Conviction:   ", &Character::conviction},
    {"Instinct:     ", &Character::instinct},
    {"Self-Control: ", &Character::selfControl},
    {"Willpower:    ", &Character::willpower},
}};
constexpr std::string_view kRoadLabel = "Road:         ";

std::string_view labelOf(Virtue virtue) {
  for (const VirtueLabel& entry : kVirtueLabels)
    if (entry.virtue == virtue) return entry.label;
  return {};
}

void showPointScreen(Console& console, RandomSource& random, Character& character, const Road& road,
                     int screen) {
  console.clearScreen();
  // Positions 0, 1 and 2 stand for the answers 1, 2 and 3; the tests on pick rely on this order.
  const std::array<Virtue, kChoices> choices = {road.choice1, road.choice2, &Character::courage};
  std::array<float, kChoices> ratings{};
  Menu menu;
  for (std::size_t k = 0; k < choices.size(); ++k) {
    menu.entries.push_back(labelOf(choices[k]));
    // Read afresh on each screen, so the menu shows the points added by the screens before.
    ratings[k] = character.*choices[k];
  }
  menu.ratings = ratings;
  menu.random = kRandomLine;
  showMenu(console, menu);
  printPointsLeft(console, kPointsPrompt, static_cast<float>(kPointScreens + 1 - screen));
  const float pick = askPick(console, random, kChoices);
  // Everything that is not one of the Road's Virtues goes to Courage: no point is lost.
  Virtue raised = &Character::courage;
  if (pick == 1) raised = road.choice1;
  if (pick == 2) raised = road.choice2;
  character.*raised += 1;
}

}  // namespace

const MenuQuestion& roadQuestion() {
  // Built on the first call and kept, so callers may hold the reference; the label "Beast:" gives
  // the name Beast.
  static const MenuQuestion question{
      kQuestion, [] {
        std::vector<std::string> names;
        names.reserve(kRoads.size());
        for (const Road& road : kRoads)
          names.emplace_back(road.label.substr(0, road.label.find(':')));
        return names;
      }()};
  return question;
}

void chooseRoad(Console& console, RandomSource& random, Character& character) {
  console.clearScreen();
  Menu menu;
  for (const Road& road : kRoads) menu.entries.push_back(road.menuLine);
  menu.random = kRandomLine;
  showMenu(console, menu);
  console.printLine(kQuestion);
  character.roadNumber =
      pickOrRandom(random, console.askNumber(""), static_cast<int>(kRoads.size()));

  // All four are cleared because the rating sums all four; a value left from another Road would
  // otherwise count.
  character.conscience = character.conviction = character.instinct = character.selfControl = 0;
  // Courage starts at 1 whatever the Road, so Willpower is 1 even when no point screen runs.
  character.courage = 1;
  if (const auto index = menuIndex(character.roadNumber, kRoads.size())) {
    const Road& road = kRoads[*index];
    character.roadText = road.label;
    character.*road.choice1 = 1;
    character.*road.choice2 = 1;
    for (int screen = 1; screen <= kPointScreens; ++screen)
      showPointScreen(console, random, character, road, screen);
  }

  // For a chosen Road two of the four are 0 here, and Courage is not counted. With three points on
  // each Road Virtue and one on Courage, the rating is 4 + 4 = 8 and Willpower is 1 + 1 = 2.
  character.roadRating =
      character.conviction + character.conscience + character.instinct + character.selfControl;
  character.willpower = character.courage;
  // Trimmed first so that one space stands between the label and the rating.
  character.roadText = trimRight(character.roadText) + " " + numberText(character.roadRating);

  Table review;
  for (const ReviewLine& line : kReview)
    review.items.push_back(rated(line.label, character.*line.value));
  review.items.push_back(labelled(kRoadLabel, character.roadText));
  showTable(console, review);
}

}  // namespace nocturne
