/*
 * Checks the console's printing, questions, key waits and endings by their effect on the 25-row,
 * 80-column screen and on the transcript. Replies come from a harness, either as whole lines or as
 * scripted single keys, and a display that counts its calls collects the transcript. Text reaches
 * the screen's cells at once but the transcript only when the screen is shown, so the tests call
 * present() before they compare it. A program end arrives as a ProgramExit exception, which leaves
 * the screen and the transcript open to inspection afterwards.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include "console/program_exit.h"
#include "support/harness.h"

namespace nocturne {
namespace {

using testing::Harness;
using testing::rowText;
using testing::ScriptedKeys;

struct PrintTest : ::testing::Test {
  // Has to stay the first member: the two references below bind to its console, and members are
  // initialised in the order they are declared.
  Harness<> h;
  Console& console = h.console;
  const Screen& screen = h.console.screen();
  void moveTo(int row, int column) { h.console.screen().moveCursor(row, column); }
};

// A full row leaves the cursor past the end, not on row 2, so the line's own break is the one that
// moves it down. If it wrapped at once, "next" would land on row 3.
TEST_F(PrintTest, AnEightyCharacterLineFillsOneRowAndLeavesNoBlankRow) {
  console.printLine(std::string(80, 'x'));
  console.printLine("next");
  EXPECT_EQ(rowText(screen, 1), std::string(80, 'x'));
  EXPECT_EQ(rowText(screen, 2), "next");
  EXPECT_EQ(screen.row(), 3);
  console.present();
  EXPECT_EQ(h.transcript, std::string(80, 'x') + "\nnext\n");
}

// From column 79 two columns are left for three characters, so the item moves down whole instead
// of being split.
TEST_F(PrintTest, AnItemThatDoesNotFitStartsOnTheNextRow) {
  moveTo(1, 79);
  console.printText("abc");
  EXPECT_EQ(rowText(screen, 1), "");
  EXPECT_EQ(rowText(screen, 2), "abc");
  EXPECT_EQ(screen.column(), 4);
  console.present();
  EXPECT_EQ(h.transcript, "\nabc");  // the break before the item is in the transcript
}

// A 5 takes three columns: a blank where a minus sign would stand, the digit and a trailing blank.
// Column 79 leaves two, so it moves down; column 78 leaves exactly three.
TEST_F(PrintTest, ANumberNeedsRoomForItsSignAndTrailingBlank) {
  moveTo(1, 79);
  console.printNumber(5);
  EXPECT_EQ(screen.row(), 2);
  EXPECT_EQ(rowText(screen, 2), " 5");
  EXPECT_EQ(screen.column(), 4);
  moveTo(3, 78);
  console.printNumber(5);  // exactly three columns left: fits, ends past the end
  EXPECT_EQ(rowText(screen, 3), std::string(77, ' ') + " 5");
  EXPECT_TRUE(screen.pastEnd());
}

// With "ab" before it the long item still starts on a new row, and only then is it split, 80 + 20.
// The three breaks (before the item, at the wrap, at the line's end) each give one newline in the
// transcript.
TEST_F(PrintTest, AnItemLongerThanARowWrapsAfterColumnEighty) {
  console.printText("ab");
  console.printLine(std::string(100, 'y'));
  EXPECT_EQ(rowText(screen, 1), "ab");
  EXPECT_EQ(rowText(screen, 2), std::string(80, 'y'));
  EXPECT_EQ(rowText(screen, 3), std::string(20, 'y'));
  EXPECT_EQ(screen.row(), 4);
  console.present();
  EXPECT_EQ(h.transcript,
            "ab\n" + std::string(80, 'y') + "\n" + std::string(20, 'y') + "\n");  // one per break
}

// No columns are needed, so even a cursor past the end causes no break.
TEST_F(PrintTest, AnEmptyItemAlwaysFits) {
  moveTo(1, kPastEnd);
  console.printText("");
  EXPECT_EQ(screen.row(), 1);
  EXPECT_TRUE(screen.pastEnd());
}

TEST_F(PrintTest, ALineBreakOnRowTwentyFourScrollsTheTextAreaOnly) {
  // Row 25 lies outside the text area; the mark put there shows whether a scroll moves it.
  h.console.screen().at(25, 1).ch = 'z';
  console.printLine("first");
  moveTo(24, 1);
  console.printLine("bottom");
  EXPECT_EQ(rowText(screen, 24), "");
  EXPECT_EQ(rowText(screen, 23), "bottom");
  EXPECT_EQ(rowText(screen, 1), "");  // "first" scrolled away
  EXPECT_EQ(rowText(screen, 25), "z");
  EXPECT_EQ(screen.row(), 24);
  EXPECT_EQ(screen.column(), 1);
  EXPECT_EQ(h.display.scrolls, 1);
}

// Zones are 14 columns wide and start at 1, 15, 29, 43 and 57. A cursor on a zone's first column
// still moves on, so 15 gives 29. After 57 the next start would be 71, which leaves only 10
// columns, so the cursor goes to column 1 of the next row.
TEST_F(PrintTest, NextZoneMovesToTheNextZoneWhileFourteenColumnsRemain) {
  struct Case {
    int column;
    int row;
    int expectedColumn;
  };
  const Case cases[] = {{1, 1, 15},  {20, 1, 29}, {15, 1, 29}, {43, 1, 57},
                        {56, 1, 57}, {57, 2, 1},  {70, 2, 1},  {kPastEnd, 2, 1}};
  for (const Case& c : cases) {
    // A new console for each case, so that no cursor position or text carries over from the one
    // before.
    Harness<> fresh;
    fresh.console.screen().moveCursor(1, c.column);
    fresh.console.nextZone();
    EXPECT_EQ(fresh.console.screen().row(), c.row) << "from column " << c.column;
    EXPECT_EQ(fresh.console.screen().column(), c.expectedColumn) << "from column " << c.column;
  }
}

TEST_F(PrintTest, ColourAppliesToCharactersWrittenAfterwards) {
  console.printText("a");
  console.setColour(4);
  console.printText("b");
  EXPECT_EQ(screen.at(1, 1).colour, 7);
  EXPECT_EQ(screen.at(1, 2).colour, 4);
  EXPECT_EQ(h.transcript, "");  // nothing is handed on until the screen is shown
  console.present();
  EXPECT_EQ(h.transcript, "ab");
  console.clearScreen();  // a clear keeps the current colour
  console.printText("c");
  EXPECT_EQ(screen.at(1, 1).colour, 4);
}

TEST_F(PrintTest, ClearBlanksEveryRowAndHomesTheCursor) {
  console.printLine("text");
  // The last cell of row 25 is marked because a clear, unlike a scroll, covers that row too.
  h.console.screen().at(25, 80).ch = 'q';
  console.clearScreen();
  for (int row = 1; row <= kRows; ++row) EXPECT_EQ(rowText(screen, row), "");
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
  console.present();
  // Text cleared before it was ever shown still reaches the transcript, and the clear itself is a
  // form feed.
  EXPECT_EQ(h.transcript, "text\n\f");
}

TEST(TextHelpers, UpperCaseChangesOnlyTheLettersAToZ) {
  EXPECT_EQ(upperCase("y"), "Y");
  EXPECT_EQ(upperCase("yes"), "YES");
  // The two bytes above 0x7F are code page 437 letters; they pass through unchanged, whatever the
  // locale would make of them.
  EXPECT_EQ(upperCase("a1-z\x82\xE1"), "A1-Z\x82\xE1");
}

TEST(TextHelpers, TrimRightRemovesOnlyTrailingBlanks) {
  EXPECT_EQ(trimRight("Humanity:      "), "Humanity:");
  // A NUL is not a blank, so it stays. The string is built from a count because a literal would
  // end at its first NUL.
  EXPECT_EQ(trimRight(std::string(3, '\0')), std::string(3, '\0'));
  EXPECT_EQ(trimRight("  a b  "), "  a b");
  EXPECT_EQ(trimRight("   "), "");
}

// Questions and replies.

TEST(Ask, ANumberReplyStandsAfterTheMarkAndTheCursorGoesBelow) {
  Harness<> h{"7"};
  EXPECT_EQ(h.console.askNumber(""), 7);
  EXPECT_EQ(rowText(h.console.screen(), 1), "? 7");
  EXPECT_EQ(h.console.screen().row(), 2);
  EXPECT_EQ(h.console.screen().column(), 1);
}

// The reply has already moved the cursor to row 2, and the message begins with a break of its own:
// hence the empty row 2 and the message on row 3.
TEST(Ask, AnUnreadableNumberIsAskedAgainBelowTheMessage) {
  Harness<> h{"abc", "4"};
  EXPECT_EQ(h.console.askNumber(""), 4);
  const auto& s = h.console.screen();
  EXPECT_EQ(rowText(s, 1), "? abc");
  EXPECT_EQ(rowText(s, 2), "");
  EXPECT_EQ(rowText(s, 3), "Redo from start");
  EXPECT_EQ(rowText(s, 4), "? 4");
  h.console.present();
  EXPECT_EQ(h.transcript, "? abc\n\nRedo from start\n? 4\n");
}

// 1e39 reads as a number but is out of range, so one more line comes before the usual message and
// the whole question, prompt included, is asked again.
TEST(Ask, ANumberTooLargeShowsOverflowFirst) {
  Harness<> h{"1e39", "1"};
  EXPECT_EQ(h.console.askNumber("Pick"), 1);
  const auto& s = h.console.screen();
  EXPECT_EQ(rowText(s, 1), "Pick? 1e39");
  EXPECT_EQ(rowText(s, 2), "");
  EXPECT_EQ(rowText(s, 3), "Overflow");
  EXPECT_EQ(rowText(s, 4), "Redo from start");
  EXPECT_EQ(rowText(s, 5), "Pick? 1");
}

// Outside double quotes a comma makes the reply unacceptable. Inside them it is part of the text;
// the quotes stay on the screen but are not in the returned value.
TEST(Ask, ATextWithAStrayCommaIsAskedAgain) {
  Harness<> h{"Smith, John", "\"Smith, John\""};
  EXPECT_EQ(h.console.askText("Who"), "Smith, John");
  EXPECT_EQ(rowText(h.console.screen(), 3), "Redo from start");
  EXPECT_EQ(rowText(h.console.screen(), 4), "Who? \"Smith, John\"");
}

// A printed item that does not fit would move down whole. The prompt instead starts at column 71,
// fills the row with its ten characters, and only the question mark goes to row 2.
TEST(Ask, ALongPromptWrapsCharacterByCharacter) {
  Harness<> h{"x"};
  h.console.printText(std::string(70, '-'));
  h.console.askText("What is it");
  EXPECT_EQ(rowText(h.console.screen(), 1), std::string(70, '-') + "What is it");
  EXPECT_EQ(rowText(h.console.screen(), 2), "? x");
}

// The mark and its blank take two columns, so 78 characters of the reply fit on the first row and
// 22 go to the next.
TEST(Ask, AReplyThatReachesColumnEightyContinuesOnTheNextRow) {
  Harness<> h{std::string(100, 'r')};
  h.console.askText("");
  EXPECT_EQ(rowText(h.console.screen(), 1), "? " + std::string(78, 'r'));
  EXPECT_EQ(rowText(h.console.screen(), 2), std::string(22, 'r'));
  EXPECT_EQ(h.console.screen().row(), 3);
  h.console.present();
  EXPECT_EQ(h.transcript, "? " + std::string(78, 'r') + "\n" + std::string(22, 'r') + "\n");
}

// 2 + 78 fills the row exactly; the cursor waits past the end, and the break after the reply takes
// it to row 2, where the next question starts.
TEST(Ask, AReplyEndingInColumnEightyLeavesNoBlankRow) {
  Harness<> h{std::string(78, 'r'), "n"};
  h.console.askText("");
  h.console.askText("");
  EXPECT_EQ(rowText(h.console.screen(), 2), "? n");
}

// One scroll comes from the wrap and one from the break after the reply, so the question's row
// rises from 24 to 22.
TEST(Ask, AReplyOnTheBottomRowScrollsAsItWraps) {
  Harness<> h{std::string(100, 'r')};
  h.console.screen().moveCursor(24, 1);
  h.console.askText("");
  const auto& s = h.console.screen();
  EXPECT_EQ(rowText(s, 22), "? " + std::string(78, 'r'));
  EXPECT_EQ(rowText(s, 23), std::string(22, 'r'));
  EXPECT_EQ(s.row(), 24);
  EXPECT_EQ(h.display.scrolls, 2);
}

// 78 characters, the mark and its blank make 80, so the reply has no room left on row 1. The blank
// in column 80 shows only in the transcript, since rowText drops trailing blanks.
TEST(Ask, AReplyAfterAPromptEndingInColumnEightyStartsOnTheNextRow) {
  Harness<> h{"abc"};
  h.console.askText(std::string(78, 'p'));
  const auto& s = h.console.screen();
  EXPECT_EQ(rowText(s, 1), std::string(78, 'p') + "?");
  EXPECT_EQ(rowText(s, 2), "abc");
  EXPECT_EQ(s.row(), 3);
  h.console.present();
  EXPECT_EQ(h.transcript, std::string(78, 'p') + "? \nabc\n");
}

TEST(Ask, TheScreenIsShownBeforeEveryReply) {
  Harness<> h{"a", "b"};
  h.console.askText("");
  h.console.askText("");
  EXPECT_EQ(h.display.presents, 2);
}

// Key by key.

TEST(Keys, TypedKeysAreEditedAndEchoedInPlace) {
  Harness<ScriptedKeys> h;
  h.input.type("helo");
  // Left puts the cursor on the "o"; without insert mode the "l" would replace it and give "hell".
  h.input.press(KeyCode::left);
  h.input.press(KeyCode::insert);
  h.input.type("l");
  h.input.press(KeyCode::enter);
  EXPECT_EQ(h.console.askText("Say"), "hello");
  EXPECT_EQ(rowText(h.console.screen(), 1), "Say? hello");
  h.console.present();
  EXPECT_EQ(h.transcript, "Say? hello\n");  // the reply once, as it stands when complete
}

// Escape empties the reply, and its six cells have to be blanked as well, or the row would read "?
// zbcdef".
TEST(Keys, DeletedCharactersLeaveBlankCells) {
  Harness<ScriptedKeys> h;
  h.input.type("abcdef");
  h.input.press(KeyCode::escape);
  h.input.type("z");
  h.input.press(KeyCode::enter);
  EXPECT_EQ(h.console.askText(""), "z");
  EXPECT_EQ(rowText(h.console.screen(), 1), "? z");
}

TEST(Keys, TheCursorFollowsTheEditingPosition) {
  // Notes the cursor's column each time the screen is shown, with kPastEnd kept apart from a
  // cursor standing in column 80.
  struct Probe : testing::CountingDisplay {
    using CountingDisplay::CountingDisplay;
    void present(const Screen& screen) override {
      columns.push_back(screen.pastEnd() ? kPastEnd : screen.column());
    }
    std::vector<int> columns;
  };
  ScriptedKeys keys;
  std::string transcript;
  Probe probe(transcript);
  Console console(keys, probe, false);
  // The mark and its blank take columns 77 and 78, so the reply starts at 79 and its second
  // character fills column 80.
  console.screen().moveCursor(1, 77);
  keys.type("ab");
  keys.press(KeyCode::home);
  keys.press(KeyCode::enter);
  console.askText("");
  // Before the first key, after a, after b (past the end of the row), after Home.
  EXPECT_EQ(probe.columns, (std::vector<int>{79, 80, kPastEnd, 79}));
}

TEST(Keys, BreakWritesStarBreakAfterThePartialReplyAndEnds) {
  Harness<ScriptedKeys> h;
  h.input.type("Ann");
  h.input.press(KeyCode::breakKey);
  // Caught by hand because the exit status is checked too, which EXPECT_THROW alone does not do. A
  // break during a reply is a normal end, status 0.
  try {
    h.console.askText("Name");
    FAIL() << "the break did not end the program";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_EQ(rowText(h.console.screen(), 1), "Name? Ann*Break*");
  h.console.present();
  EXPECT_EQ(h.transcript, "Name? Ann*Break*");
}

TEST(Keys, InteractiveBreakWaitsForAKeyToReturnToSystem) {
  testing::ScriptedKeys keys;
  std::string transcript;
  testing::CountingDisplay display(transcript);
  // The last argument makes the console interactive: it then holds the final screen until a key is
  // pressed.
  Console console(keys, display, true);
  keys.press(KeyCode::breakKey);
  keys.type("q");
  EXPECT_THROW(console.askText(""), ProgramExit);
  EXPECT_EQ(rowText(console.screen(), 1), "? *Break*");
  EXPECT_EQ(rowText(console.screen(), 2), "Hit any key to return to system");
  EXPECT_EQ(console.screen().row(), 3);
  EXPECT_EQ(keys.readKey().code, KeyCode::endOfInput);  // the key was taken
}

TEST(Keys, ARefusedKeyBeeps) {
  Harness<ScriptedKeys> h;
  // Up has no use in a reply. It beeps once and the editing goes on, so Enter still completes an
  // empty reply.
  h.input.press(KeyCode::up);
  h.input.press(KeyCode::enter);
  h.console.askText("");
  EXPECT_EQ(h.display.beeps, 1);
}

// Key waits and the end of input.

TEST(WaitKey, TakesOneKeyAndShowsNothing) {
  // An empty line serves as the one key; the "x" must still be there after the wait.
  Harness<> h{"", "x"};
  h.console.printText("ab");
  h.console.waitKey();
  EXPECT_EQ(rowText(h.console.screen(), 1), "ab");
  EXPECT_EQ(h.console.screen().column(), 3);
  EXPECT_EQ(h.input.left(), 1u);
}

// The same break key that ends the program during a reply does not throw in a wait.
TEST(WaitKey, AnyKeyEndsTheWaitAndTheBreakKeyIsOnlyAKeyThere) {
  Harness<ScriptedKeys> h;
  for (KeyCode code : {KeyCode::left, KeyCode::function, KeyCode::breakKey, KeyCode::enter})
    h.input.press(code);
  for (int i = 0; i < 4; ++i) EXPECT_NO_THROW(h.console.waitKey()) << "wait " << i;
  EXPECT_EQ(h.input.readKey().code, KeyCode::endOfInput);  // one key taken per wait
  h.console.present();
  EXPECT_EQ(h.transcript, "");
}

// A wait has no reply to lose, so nothing is reported, unlike the end of input during a question;
// only the status tells that the run was cut short.
TEST(WaitKey, TheEndOfInputEndsTheProgramSilentlyWithStatusOne) {
  Harness<> h;
  try {
    h.console.waitKey();
    FAIL();
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 1);  // the run did not finish
  }
  h.console.present();
  EXPECT_EQ(h.transcript, "");
}

TEST(StopWithError, TheEndOfInputDuringAReplyIsAFatalReport) {
  Harness<> h;
  try {
    h.console.askText("Name");
    FAIL();
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 1);
  }
  h.console.present();
  // The report starts on a new row, after the prompt that was left without a reply.
  EXPECT_EQ(h.transcript,
            "Name? \nInput past end of file in module NOCTURNE at address 0001:01A4\n");
}

// A key source that ends in the middle of a reply: the partial reply stays on the screen, and
// the transcript shows it too, before the report.
TEST(StopWithError, APartialReplyCutOffByTheEndOfInputIsInTheTranscript) {
  Harness<ScriptedKeys> h;
  // No Enter follows, so the reply is never completed, and completion is what otherwise puts it in
  // the transcript.
  h.input.type("An");
  EXPECT_THROW(h.console.askText("Name"), ProgramExit);
  EXPECT_EQ(rowText(h.console.screen(), 1), "Name? An");
  h.console.present();
  EXPECT_EQ(h.transcript,
            "Name? An\nInput past end of file in module NOCTURNE at address 0001:01A4\n");
}

TEST(StopWithError, InteractiveReportWaitsForAKey) {
  ScriptedKeys keys;
  std::string transcript;
  testing::CountingDisplay display(transcript);
  Console console(keys, display, true);
  keys.type("k");
  // The two numbers of the FailSite appear as four hexadecimal digits each. The report begins with
  // a break even on an empty screen, so it stands on row 2, and a blank row parts it from the
  // request for a key.
  EXPECT_THROW(console.stopWithError("Disk full", FailSite{0x0002, 0x01C6}), ProgramExit);
  EXPECT_EQ(rowText(console.screen(), 2), "Disk full in module NOCTURNE at address 0002:01C6");
  EXPECT_EQ(rowText(console.screen(), 3), "");
  EXPECT_EQ(rowText(console.screen(), 4), "Hit any key to return to system");
  EXPECT_EQ(console.screen().row(), 5);
}

}  // namespace
}  // namespace nocturne
