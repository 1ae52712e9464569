// Menus and tables read out line by line: what each entry and value is said as, the order, and
// the display that writes the lines.
#include "console/menu_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/accessible_display.h"
#include "support/harness.h"

namespace nocturne::testing {
namespace {

// A console on the line-by-line display, its lines in `lines`.
struct Spoken {
  explicit Spoken(std::initializer_list<std::string_view> replies = {}, bool echoed = false)
      : input(replies), display([this](std::string_view bytes) { lines += bytes; }, echoed) {}
  std::string finish() {
    display.flush();
    return lines;
  }
  ScriptedReplies input;
  std::string lines;
  AccessibleDisplay display;
  Console console{input, display, false};
};

TEST(SpokenForms, EntriesLabelsValuesAndNumbers) {
  const struct {
    std::string_view shown, spoken;
  } entries[] = {
      {"1  = Architect     ", "Architect"},
      {"16 Fanatic", "Fanatic"},
      {" 4 = Brujah     ", "Brujah"},
      {"0  Random", "Random"},
      {"10 Subterfuge:", "Subterfuge"},
      {"Self-Control", "Self-Control"},
      {"2  Delusions of Grandeur: You imagine\nyou  are   better.",
       "Delusions of Grandeur: You "
       "imagine you are better."},
      {"3 Road of Chivalry-Treat", "Road of Chivalry-Treat"},
  };
  for (const auto& e : entries) EXPECT_EQ(spokenEntry(e.shown), e.spoken) << e.shown;

  EXPECT_EQ(spokenLabel("Road:         "), "Road");
  EXPECT_EQ(spokenLabel("Intellingence"), "Intellingence");
  EXPECT_EQ(spokenLabel(""), "");

  const struct {
    std::string_view held, spoken;
  } values[] = {
      {"Lucan                         ", "Lucan"},
      {std::string_view("______________________________"), "blank"},
      {std::string_view("\0\0\0\0", 4), "blank"},
      {"Amnesia,______________", "Amnesia"},
      {"Delusions of Grandeur,", "Delusions of Grandeur"},
      {"Ana_Maria  ", "Ana_Maria"},  // the user's own underscore is said
      {"", "blank"},
  };
  for (const auto& v : values) EXPECT_EQ(spokenValue(v.held), v.spoken) << v.held;

  EXPECT_EQ(spokenNumber(3), "3");
  EXPECT_EQ(spokenNumber(13), "13");
  EXPECT_EQ(spokenNumber(-1), "-1");
  EXPECT_EQ(spokenItem("Name: ", "Lucan"), "Name: Lucan");
  EXPECT_EQ(spokenItem({}, "Allies"), "Allies");
}

// Four Disciplines with their dots, as the screen shows them: random first, two columns.
constexpr std::array<float, 4> kDots = {0, 2, 0, 1};
Menu ratedInTwoColumns(std::span<const float> dots) {
  Menu menu;
  menu.entries = {"1  Animalism    ", "2  Auspex       ", "3  Bardo        ", "4  Celerity     "};
  menu.ratings = dots;
  menu.random = "0  Random";
  menu.randomAt = Menu::RandomAt::firstLine;
  menu.columns = 2;
  menu.downColumns = true;
  menu.zoned = true;
  return menu;
}

// Wherever the screen puts the random entry and however it arranges the columns, the entries
// come in number order and 0 last; a menu without a random entry gets none.
TEST(SpokenMenu, OneEntryALineInNumberOrderRandomLast) {
  Spoken s;
  showMenu(s.console, ratedInTwoColumns(kDots));
  constexpr std::array<std::string_view, 2> kSexes = {"1 = Male   ", "2 = Female "};
  Menu inline_ = rowMenu(kSexes, "0 = Random");
  inline_.heading = "What is the sex of the character? ";
  inline_.headingInline = true;
  showMenu(s.console, inline_);
  Menu plain;
  plain.entries = {"1  Amnesia: You forget.", "2  Fantasy: You enter."};
  plain.colours = {4, 6};
  showMenu(s.console, plain);
  EXPECT_EQ(s.finish(),
            "1 = Animalism: 0\n2 = Auspex: 2\n3 = Bardo: 0\n4 = Celerity: 1\n0 = Random\n"
            "What is the sex of the character?\n1 = Male\n2 = Female\n0 = Random\n"
            "1 = Amnesia: You forget.\n2 = Fantasy: You enter.\n");
}

// A grid is read column by column, as the screen's columns group it.
TEST(SpokenTable, ColumnsReadDownOneAfterTheOther) {
  Spoken s;
  showTable(s.console,
            {.heading = "Attributes:",
             .items = {rated("Strength:  ", 3), rated("Charisma:     ", 2), rated("Dexterity: ", 1),
                       rated("Manipulation: ", 4), labelled("Road:         ", "Beast: 9"),
                       labelled("Haven: ", "______")},
             .columns = 2});
  EXPECT_EQ(s.finish(),
            "Attributes:\nStrength: 3\nDexterity: 1\nRoad: Beast: 9\nCharisma: 2\n"
            "Manipulation: 4\nHaven: blank\n");
}

// The same menu on the screen: the entries where the layout puts them, exactly.
TEST(DrawnMenu, RowsColumnsZonesAndTheRandomEntry) {
  Harness<> h;
  showMenu(h.console, ratedInTwoColumns(kDots));
  EXPECT_EQ(rows(h.console.screen())[0], "0  Random");
  EXPECT_EQ(rows(h.console.screen())[1], "1  Animalism     0          3  Bardo         0");
  EXPECT_EQ(rows(h.console.screen())[2], "2  Auspex        2          4  Celerity      1");
  constexpr std::array<std::string_view, 2> kSexes = {"1 = Male   ", "2 = Female "};
  EXPECT_EQ(lastRowText(rowMenu(kSexes, "0 = Random")), "1 = Male   2 = Female 0 = Random");
}

// A text too long for the row breaks at the last blank that fits, not inside a word; one
// without a blank wraps at column 80 as on the screen.
TEST(SpokenText, LongLinesBreakBetweenWords) {
  Spoken s;
  const std::string words =
      "If youjust hit enter a line will be put on the character sheet so after it is   printed "
      "you can write it in.";
  s.console.printLine(words);
  s.console.printLine(std::string(85, 'x'));
  EXPECT_EQ(s.finish(),
            "If youjust hit enter a line will be put on the character sheet so after it is\n"
            "printed you can write it in.\n" +
                std::string(80, 'x') + "\n" + std::string(5, 'x') + "\n");
}

// No clear, no empty line; a reply once, on one line, or not at all where the terminal echoed
// it.
TEST(AccessibleDisplay, WritesLinesOnly) {
  const std::string longReply(100, 'r');
  for (const bool echoed : {false, true}) {
    SCOPED_TRACE(echoed ? "echoed" : "redirected");
    Spoken s({"abc", "7", longReply}, echoed);
    s.console.clearScreen();
    s.console.printLine("Menu");
    s.console.printLine();
    s.console.askNumber("");  // abc is refused, with an empty row before the message
    s.console.clearScreen();
    s.console.askText("Name");
    s.console.printText("open");
    s.console.clearScreen();
    s.console.printLine("next");
    EXPECT_EQ(s.finish(),
              echoed ? "Menu\n? Redo from start\n? Name? open\nnext\n"
                     : "Menu\n? abc\nRedo from start\n? 7\nName? " + longReply + "\nopen\nnext\n");
  }
}

}  // namespace
}  // namespace nocturne::testing
