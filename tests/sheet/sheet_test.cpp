/*
 * Runs showSheet on a simulated console and checks what stands on the screen whenever it waits for
 * a key. The keyboard in SheetHarness copies the screen at each wait and answers at once, so both
 * pages can be examined after the call has returned. Rows are compared as code page 437 bytes
 * where their width matters, and as UTF-8 where the drawn borders should be readable. The last
 * test scripts its keys instead, to see how many of them the two waits take.
 */
#include "sheet/sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.h"
#include "sheet/filled_character.h"
#include "sheet/sheet_layout.h"
#include "support/harness.h"

namespace nocturne::testing {
namespace {

// Answers every key wait and keeps the screen as it stood at that moment.
struct SnapshotKeys : Keyboard {
  // Not owned. It must be set before the first key wait, because readKey uses it without a test;
  // SheetHarness does so in its constructor.
  const Console* console = nullptr;
  std::vector<Screen> atWaits;
  Key readKey() override {
    // Stores a copy: the second page is drawn on the same console and would otherwise replace the
    // first in the record.
    atWaits.push_back(console->screen());
    return {KeyCode::enter};
  }
};

struct SheetHarness : Harness<SnapshotKeys> {
  SheetHarness() { input.console = &console; }
  // The screens at the two key waits.
  const std::vector<Screen>& show(const Character& c) {
    // The returned list belongs to the harness and grows with each call, so indexes 0 and 1 are
    // the two pages only for the first call on a fresh harness.
    showSheet(console, c);
    return input.atWaits;
  }
};

// For comparing text only. A border piece takes three bytes in UTF-8, so column counts are checked
// on rowText instead.
std::string utf8Row(const Screen& screen, int row) {
  return cp437::toUtf8(rowText(screen, row));
}

TEST(ShowSheet, EachPageFillsRowsOneToTwentyThreeWithLinesOfEightyColumns) {
  for (int linesBefore : {0, 30}) {  // after a cleared screen, or below text that scrolls away
    SheetHarness h;
    for (int i = 0; i < linesBefore; ++i) h.console.printLine("chooser text");
    const Character c = filledCharacter();
    const auto& waits = h.show(c);
    ASSERT_EQ(waits.size(), 2u);
    for (int page = 0; page < 2; ++page) {
      const Screen& screen = waits[page];
      for (int row = 1; row <= kSheetPageLength; ++row) {
        const SheetLine& line = sheetLines()[page * kSheetPageLength + row - 1];
        // The expected text comes from the layout itself, so this proves that the drawing follows
        // the layout. The literal rows of the next test pin what the layout says.
        EXPECT_EQ(rowText(screen, row), lineText(line, c, SheetStyle::screen))
            << "page " << page + 1 << " row " << row;
        EXPECT_EQ(rowText(screen, row).size(), 80u) << "page " << page + 1 << " row " << row;
      }
      // A full row of 80 columns must not cost an extra blank row, or the cursor would stand lower
      // or the page would have scrolled.
      EXPECT_EQ(screen.row(), 24);
      EXPECT_EQ(screen.column(), 1);
      EXPECT_EQ(rowText(screen, 24), "");
    }
    EXPECT_EQ(h.console.screen(), waits[1]) << "nothing printed after the second wait";
  }
}

TEST(ShowSheet, DrawsTheBordersInBoxDrawingAndTheFieldsInPlace) {
  SheetHarness h;
  const auto& waits = h.show(filledCharacter());
  const Screen& one = waits[0];
  EXPECT_EQ(utf8Row(one, 1),
            "╔══════════════════════════════════════╦═══════════════════════════════════════╗");
  EXPECT_EQ(utf8Row(one, 2),
            "║ Name: Lucien de Montfort             ║ Sex: Male       Generation: 11        ║");
  EXPECT_EQ(utf8Row(one, 3),
            "║ Clan: Toreador                       ║ Age: 87 (looks 30)                    ║");
  EXPECT_EQ(utf8Row(one, 8),
            "║ Dex. 3       Cha. 3       Per. 2     ╠═══════════════════════════════════════╣");
  EXPECT_EQ(utf8Row(one, 10),
            "╠══════════════════════════════════════╣ "
            "_____________________________________ ║");
  EXPECT_EQ(utf8Row(one, 17),
            "║ Willpower: 4                         ║ Demeanor: Traditionalist              ║");
  EXPECT_EQ(utf8Row(one, 22),
            "║                        <<PRESS ANY KEY TO CONTINUE>>                         ║");
  EXPECT_EQ(utf8Row(one, 23),
            "╚══════════════════════════════════════╩═══════════════════════════════════════╝");
  const Screen& two = waits[1];
  EXPECT_EQ(utf8Row(two, 1),
            "╔══════════════════════════════════════════════════════════════════════════════╗");
  EXPECT_EQ(utf8Row(two, 10),
            "║ Intimidation: 0            Repair:     0              Medecine:      1       ║");
  // The second page names the background without its dots; they show only as the generation on the
  // first page.
  EXPECT_EQ(utf8Row(two, 19), "║ Generation" + std::string(27, ' ') + "║ Self-Control: 2" +
                                  std::string(23, ' ') + "║");
  EXPECT_EQ(utf8Row(two, 23),
            "╚══════════════════════════════════════════════════════════════════════════════╝");
}

TEST(ShowSheet, GenerationKeepsTheNameLineAtEightyColumns) {
  struct Case {
    float generationDots;
    const char* tail;
  };
  // The generation is 13 less the dots: 13 - 5 = 8 and 13 - 0 = 13. The one-digit number is
  // followed by nine blanks and the two-digit one by eight, which keeps the border in column 80.
  for (const Case& c : {Case{5, "Generation: 8         ║"}, Case{0, "Generation: 13        ║"}}) {
    SheetHarness h;
    Character character = filledCharacter();
    character.backgroundDots[3] = c.generationDots;
    const std::string row = utf8Row(h.show(character)[0], 2);
    EXPECT_EQ(row,
              "║ Name: Lucien de Montfort             ║ Sex: Male       " + std::string(c.tail));
    EXPECT_EQ(rowText(h.input.atWaits[0], 2).size(), 80u);
  }
}

TEST(ShowSheet, AnAbilityOfThirteenPutsTheClosingPieceOnARowOfItsOwn) {
  SheetHarness h;
  Character c = filledCharacter();
  c.talents[0] = 13;
  // The second digit pushes the rest of the line one column right. The closing piece, six blanks
  // and the border, would need columns 75 to 81, so it moves whole to the next row instead of
  // being split. Later rows lose one place to the scroll and regain it from the added row, which
  // leaves Alertness on row 5.
  const Screen& two = h.show(c)[1];
  // Page 2 needs one row more: its top border has scrolled out of the text area.
  EXPECT_EQ(utf8Row(two, 1),
            "║                                  Abilities                                   ║");
  EXPECT_EQ(utf8Row(two, 3),
            "║ Acting:       13            Animal Ken: 1              Bureaucracy:   0");
  EXPECT_EQ(utf8Row(two, 4), "      ║");
  EXPECT_EQ(utf8Row(two, 5),
            "║ Alertness:    1            Drive:      0              Computer:      0       ║");
  EXPECT_EQ(two.row(), 24);
  EXPECT_EQ(two.column(), 1);
}

TEST(ShowSheet, AnEmptyVariableLengthTextShortensItsLine) {
  struct Case {
    void (*empty)(Character&);
    // The page is an index from 0, while the row counts from 1 as on the screen.
    std::size_t page, row;
    std::string expected;
  };
  // The blanks after a text are fixed and do not grow to fill its place. Without its ten-column
  // name, the background line keeps its 27 blanks, so the middle border moves from column 40 to 30
  // and the line ends at 70.
  const std::vector<Case> cases = {
      {[](Character& c) { c.clanText.clear(); }, 0, 3,
       "║ Clan:                     ║ Age: 87 (looks 30)                    ║"},
      {[](Character& c) { c.backgroundNames[0].clear(); }, 1, 16,
       "║ " + std::string(27, ' ') + "║ Conscience:   3" + std::string(23, ' ') + "║"},
  };
  for (const Case& c : cases) {
    SheetHarness h;
    Character character = filledCharacter();
    c.empty(character);
    const auto& waits = h.show(character);
    EXPECT_EQ(utf8Row(waits[c.page], static_cast<int>(c.row)), c.expected);
    EXPECT_EQ(waits[c.page].row(), 24) << "the page still ends on row 24";
  }
}

// A keyboard that throws away keys typed ahead whenever it is asked to.
struct DiscardingKeys : ScriptedKeys {
  int discards = 0;
  // Only counts the request and leaves the scripted keys alone, so a discard shows up in the count
  // and not as a missing key.
  void pauseAndDiscardTypeahead() override { ++discards; }
};

TEST(ShowSheet, KeysTypedAheadAnswerTheWaitsOneEachAndNoneIsThrownAway) {
  Harness<DiscardingKeys> h;
  h.input.press(KeyCode::enter);
  h.input.press(KeyCode::enter);
  h.input.type("Y");
  showSheet(h.console, filledCharacter());
  EXPECT_EQ(h.input.discards, 0);
  // Getting the Y here proves that exactly two keys were taken, one for each page.
  EXPECT_EQ(h.input.readKey().ch, 'Y') << "the key after the two waits is left for what follows";
  EXPECT_EQ(utf8Row(h.console.screen(), 23),
            "╚══════════════════════════════════════════════════════════════════════════════╝");
}

}  // namespace
}  // namespace nocturne::testing
