/*
 * Lets the player pick one derangement from a coloured menu and stores its sheet text in the
 * character. Descriptions and colours are loaded from one table, the answer passes through
 * pickOrRandom and then menuIndex, and the resulting index picks the text from that same table.
 * The screen is not cleared here, so the menu follows whatever was shown before.
 */
#include "steps/derangement.h"

#include <array>
#include <string_view>

#include "console/menu_layout.h"
#include "steps/menu_choice.h"

namespace nocturne {
namespace {

struct Derangement {
  // Has to be stored per row, as it does not follow from the menu number: entry 4 has 7 but entry
  // 5 has 9.
  int colour;
  std::string_view description;  // a '\n' between screen rows
  // The cut takes the comma from "Multiple Personalities," but just one underscore from the other
  // texts.
  std::string_view text;         // 23 characters; the field keeps the first 22
};

constexpr std::array<Derangement, 10> kDerangements = {{
    {4,
     "1  Amnesia: You forget a segment of your past.  Additionally in some cases a  \n"
     "character can forget abilities and be unable to use them for the duration.",
     "Amnesia,_______________"},
    {5, "2  Delusions of Grandeur: You imagine you are better than you are.",
     "Delusions of Grandeur,_"},
    {6, "3  Fantasy: You enter a self-created world where you are the forgotten hero.",
     "Fantasy,_______________"},
    {7,
     "4  Manic-Depression: You sink into deep and fitful depressions, showing no\n"
     "interest  in anything which used to captivate your interests.  You will go\n"
     "alongwith others rather than use the energy to resist.  Occasional fits of\n"
     "great     energy grab hold of you, and you will work for hours or even days on\n"
     "your       projects.  During this time you will resist even the need for sleep\n"
     "as you burn up blood and Willpower on your schemes.",
     "Manic Depression,______"},
    {9,
     "5  Multiple Personalities: You possess a number of new personalities. You have\n"
     "more than one Nature, and will switch between them.  Thus you regain Willpower\n"
     "points in defferent ways at defferent times.",
     "Multiple Personalities,"},
    {10, "6  Obsession: You become obsessed with some interest or fetish.",
     "Obsession,_____________"},
    {11,
     "7  Overcompensation: You make up for your moral weaknesses by playing up your \n"
     "strengths to an extreme.  You don't think you can frenzy and won't stop it.",
     "Overcompensation,______"},
    {12,
     "8  Paranoia: You are convinced that you are being hunted.  You hold even your\n"
     "closest friends under suspicion.",
     "Paranoia,______________"},
    {13,
     "9  Perfection: All your energy is directed toward preventing anything from \n"
     "going wrong.  When it does you must make a self-control roll or frenzy.",
     "Perfection,____________"},
    {14,
     "10 Regression: You become childlike retreating to an earlier time when less\n"
     "was expected of you.  Willpower is regained inthe way a Child's is.",
     "Regression,____________"},
}};

constexpr std::string_view kQuestion = "Which derangement do you want?";

}  // namespace

void chooseDerangement(Console& console, RandomSource& random, Character& character) {
  Menu menu;
  // One loop fills both lists, so a description and its colour share an index.
  for (const Derangement& entry : kDerangements) {
    menu.entries.push_back(entry.description);
    menu.colours.push_back(entry.colour);
  }
  showMenu(console, menu);
  // The question has its own line, so askNumber below gets an empty prompt.
  console.printLine(kQuestion);
  // 0 becomes a draw from 1 to 10 before the range check, so a random choice follows the same path
  // as a typed one; 2 gives index 1, while 4.5 gives no index.
  const float pick =
      pickOrRandom(random, console.askNumber(""), static_cast<int>(kDerangements.size()));
  // Anything but 1 to 10 keeps the default of underscores the flow has set.
  if (const auto index = menuIndex(pick, kDerangements.size()))
    character.derangement = kDerangements[*index].text;
}

}  // namespace nocturne
