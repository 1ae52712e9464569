/*
 * Feeds keys to a LineEditor one at a time and checks the text, the position, insert mode and the
 * beep that come out. Most cases are rows of a table: a chained script of keys goes through
 * edit(), which applies them to a new editor, and one parameterized test compares the final state.
 * Keys that beep or end the reply are applied directly instead, since edit() fails on them. A
 * fixture then repeats the edits on a reply filled to its limit, and a long random run checks the
 * bounds after each key.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace nocturne {
namespace {

using Outcome = LineEditor::Outcome;

Key k(KeyCode code) {
  return Key{code, 0};
}

// A script of keys: printable characters as text, other keys by code.
struct Keys {
  // Each builder appends and returns the same object, so a script reads from left to right in the
  // order the keys are pressed.
  std::vector<Key> keys;
  Keys& type(std::string_view text) {
    // The cast keeps bytes above 0x7F in the range 128 to 255 where char is signed.
    for (char c : text) keys.push_back(Key{KeyCode::character, static_cast<std::uint8_t>(c)});
    return *this;
  }
  Keys& press(KeyCode code, int times = 1) {
    for (int i = 0; i < times; ++i) keys.push_back(k(code));
    return *this;
  }
};

// These two start a script. They return a copy, since the reference that the chained call gives
// would dangle once the temporary Keys is gone.
Keys type(std::string_view text) {
  return Keys{}.type(text);
}
Keys press(KeyCode code, int times = 1) {
  return Keys{}.press(code, times);
}

// Applies the keys, none of which may beep or end the reply.
LineEditor edit(const Keys& keys) {
  LineEditor editor;
  for (const Key& key : keys.keys) {
    const LineEditor::Result r = editor.apply(key);
    // Checked after each key, so a wrong beep in the middle of a script is reported even if the
    // final text is right. EXPECT is needed here: ASSERT can't be used in a function that returns
    // a value.
    EXPECT_EQ(r.outcome, Outcome::editing);
    EXPECT_FALSE(r.beep) << "key " << static_cast<int>(key.code);
  }
  return editor;
}

struct EditCase {
  // Becomes part of the test's name through caseName, so it must be unique within its group and
  // hold only letters, digits and underscores.
  const char* name;
  Keys keys;
  std::string text;
  std::size_t position;
  // A case that leaves this out still checks something: that the script ends in overwrite mode.
  bool insert = false;
  // What GoogleTest prints for the case: its name (instead of the object's bytes).
  friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
};

class LineEditorTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditorTest, Edits) {
  const EditCase& c = GetParam();
  const LineEditor editor = edit(c.keys);
  EXPECT_EQ(editor.text(), c.text);
  EXPECT_EQ(editor.position(), c.position);
  EXPECT_EQ(editor.insertMode(), c.insert);
}

std::string caseName(const ::testing::TestParamInfo<EditCase>& info) {
  return info.param.name;
}

using KC = KeyCode;

// A new editor overwrites, and only what lies under the position: "abc" with one Left stands at 2,
// so "XYZ" replaces the c and appends the rest, giving "abXYZ" at 5. Insert is a toggle, so
// pressing it twice changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Typing, LineEditorTest,
    ::testing::Values(
        EditCase{"NothingTyped", Keys{}, "", 0}, EditCase{"Printable", type("a1 ?"), "a1 ?", 4},
        EditCase{"OverwritesByDefault", type("abc").press(KC::home).type("XY"), "XYc", 2},
        EditCase{"OverwritePastTheEndAppends", type("abc").press(KC::left).type("XYZ"), "abXYZ", 5},
        EditCase{"Inserts", type("abc").press(KC::home).press(KC::insert).type("XY"), "XYabc", 2,
                 true},
        EditCase{"InsertToggledBack", type("abc").press(KC::insert, 2).press(KC::home).type("X"),
                 "Xbc", 1},
        EditCase{"HighCharacter", Keys{{Key{KC::character, 0xE1}}}, "\xE1", 1}),
    caseName);

// Backspace at position 0 acts as Delete does, taking the a of "abc", while on an empty reply it
// does nothing and stays silent. Ctrl+End cuts from the position on: Home and two Rights in
// "abcdef" leave "ab".
INSTANTIATE_TEST_SUITE_P(
    Deleting, LineEditorTest,
    ::testing::Values(
        EditCase{"BackspaceLeftOfPosition", type("abc").press(KC::left).press(KC::backspace), "ac",
                 1},
        EditCase{"BackspaceAtEnd", type("abc").press(KC::backspace), "ab", 2},
        EditCase{"BackspaceAtStartDeletesUnder", type("abc").press(KC::home).press(KC::backspace),
                 "bc", 0},
        EditCase{"BackspaceOnEmpty", press(KC::backspace), "", 0},
        EditCase{"DeleteUnder", type("abc").press(KC::home).press(KC::del), "bc", 0},
        EditCase{"DeleteAtEnd", type("abc").press(KC::del), "abc", 3},
        EditCase{"DeleteKeepsInsertMode",
                 type("abc").press(KC::insert).press(KC::del).press(KC::backspace), "ab", 2, true},
        EditCase{"Escape", type("abc").press(KC::left).press(KC::escape), "", 0},
        EditCase{"CtrlEndFromPosition",
                 type("abcdef").press(KC::home).press(KC::right, 2).press(KC::ctrlEnd), "ab", 2},
        EditCase{"CtrlEndAtEnd", type("ab").press(KC::ctrlEnd), "ab", 2}),
    caseName);

// Right at the end lengthens the reply: two presses after "ab" give two blanks and position 4.
// Punctuation separates words as blanks do, so Ctrl+Right from the start of "one, two three" skips
// the comma and lands on 5. Where there is no further word in that direction the position stays,
// without a beep: the third Ctrl+Right in "one two" remains at 4.
INSTANTIATE_TEST_SUITE_P(
    Moving, LineEditorTest,
    ::testing::Values(
        EditCase{"LeftAtStartStays", press(KC::left), "", 0},
        EditCase{"LeftRight", type("abc").press(KC::left, 2).press(KC::right), "abc", 2},
        EditCase{"RightAtEndAppendsBlank", type("ab").press(KC::right, 2), "ab  ", 4},
        EditCase{"HomeEnd", type("abc").press(KC::home).press(KC::end), "abc", 3},
        EditCase{"CtrlLeftToWordStart", type("one two").press(KC::ctrlLeft), "one two", 4},
        EditCase{"CtrlLeftTwice", type("one two").press(KC::ctrlLeft, 2), "one two", 0},
        EditCase{"CtrlLeftOverBlanks", type("one two  ").press(KC::ctrlLeft), "one two  ", 4},
        EditCase{"CtrlLeftInsideWord", type("one two").press(KC::left).press(KC::ctrlLeft),
                 "one two", 4},
        EditCase{"CtrlLeftStopsAtPunctuation", type("a-b").press(KC::ctrlLeft), "a-b", 2},
        EditCase{"CtrlLeftNoWordStays",
                 type("  ab").press(KC::home).press(KC::right).press(KC::ctrlLeft), "  ab", 1},
        EditCase{"CtrlLeftOnlyBlanksStays", type("   ").press(KC::ctrlLeft), "   ", 3},
        EditCase{"CtrlRightToNextWord", type("one, two three").press(KC::home).press(KC::ctrlRight),
                 "one, two three", 5},
        EditCase{"CtrlRightTwice", type("one, two three").press(KC::home).press(KC::ctrlRight, 2),
                 "one, two three", 9},
        EditCase{"CtrlRightNoNextWordStays",
                 type("one two").press(KC::home).press(KC::ctrlRight, 3), "one two", 4},
        EditCase{"CtrlRightFromBlanks", type("  x").press(KC::home).press(KC::ctrlRight), "  x",
                 2}),
    caseName);

// Movement, Esc and Ctrl+End end insert mode; the other keys keep it.
INSTANTIATE_TEST_SUITE_P(
    BackToOverwrite, LineEditorTest,
    ::testing::Values(
        EditCase{"Left", type("ab").press(KC::insert).press(KC::left), "ab", 1},
        EditCase{"Right", type("ab").press(KC::home).press(KC::insert).press(KC::right), "ab", 1},
        EditCase{"Home", type("ab").press(KC::insert).press(KC::home), "ab", 0},
        EditCase{"End", type("ab").press(KC::insert).press(KC::end), "ab", 2},
        EditCase{"CtrlLeft", type("ab").press(KC::insert).press(KC::ctrlLeft), "ab", 0},
        EditCase{"CtrlRight", type("ab").press(KC::insert).press(KC::ctrlRight), "ab", 2},
        EditCase{"Escape", type("ab").press(KC::insert).press(KC::escape), "", 0},
        EditCase{"CtrlEnd", type("ab").press(KC::insert).press(KC::ctrlEnd), "ab", 2},
        EditCase{"TypingKeepsInsert", press(KC::insert).type("ab"), "ab", 2, true},
        EditCase{"InertKeysKeepInsert",
                 press(KC::insert).press(KC::function).press(KC::other).press(KC::endOfInput), "",
                 0, true}),
    caseName);

// Tab writes blanks up to the next multiple of 8, and a full eight when already on one. It follows
// the current mode: from position 1 of "abcdefghij" seven blanks replace b to h, while in insert
// mode eight blanks push "abc" to the right.
INSTANTIATE_TEST_SUITE_P(
    Tab, LineEditorTest,
    ::testing::Values(EditCase{"FromStart", press(KC::tab), std::string(8, ' '), 8},
                      EditCase{"ToNextStop", type("abc").press(KC::tab), "abc     ", 8},
                      EditCase{"FromAStop", type("abcdefgh").press(KC::tab),
                               "abcdefgh" + std::string(8, ' '), 16},
                      EditCase{"Overwrites",
                               type("abcdefghij").press(KC::home).press(KC::right).press(KC::tab),
                               "a       ij", 8},
                      EditCase{"Inserts",
                               type("abc").press(KC::home).press(KC::insert).press(KC::tab),
                               "        abc", 8, true}),
    caseName);

// Enter must leave the text in place, since the reply is read from the editor after the outcome
// says done.
TEST(LineEditorEnds, EnterAndBreak) {
  LineEditor editor;
  editor.apply(Key{KeyCode::character, 'x'});
  EXPECT_EQ(editor.apply(k(KeyCode::enter)).outcome, Outcome::done);
  EXPECT_EQ(editor.text(), "x");
  LineEditor broken;
  const LineEditor::Result r = broken.apply(k(KeyCode::breakKey));
  EXPECT_EQ(r.outcome, Outcome::breakOut);
  EXPECT_FALSE(r.beep);
}

TEST(LineEditorBeeps, KeysThatOnlyBeep) {
  for (KeyCode code : {KeyCode::up, KeyCode::down, KeyCode::alt, KeyCode::refused}) {
    // Left puts the position at 1, inside the text, so a key that moved it either way before
    // beeping would be noticed.
    LineEditor editor = edit(type("ab").press(KC::left));
    const LineEditor::Result r = editor.apply(k(code));
    EXPECT_TRUE(r.beep) << static_cast<int>(code);
    EXPECT_EQ(r.outcome, Outcome::editing);
    EXPECT_EQ(editor.text(), "ab");
    EXPECT_EQ(editor.position(), 1u);
  }
}

// A full reply: every key that would lengthen it beeps and changes nothing; keys that stay
// inside its 255 characters still work.
class FullReply : public ::testing::Test {
 protected:
  // Goes through edit(), so it also checks that each character up to the last one that fits is
  // accepted without a beep. Each test starts with the position at the end, 255.
  void SetUp() override { editor = edit(type(std::string(kMaxReplyLength, 'x'))); }
  void expectRefused(KeyCode code, std::uint8_t ch = 0) {
    // A copy taken before the key is applied. As a refused key leaves the editor unchanged, this
    // can be called several times in a row.
    const std::string before = editor.text();
    const std::size_t position = editor.position();
    const LineEditor::Result r = editor.apply(Key{code, ch});
    EXPECT_TRUE(r.beep);
    EXPECT_EQ(editor.text(), before);
    EXPECT_EQ(editor.position(), position);
  }
  LineEditor editor;
};

TEST_F(FullReply, CharacterAtTheEndRefused) {
  expectRefused(KeyCode::character, 'y');
}

TEST_F(FullReply, RightAtTheEndRefused) {
  expectRefused(KeyCode::right);
}

// At 255 the next stop is 256, so even a single blank is one too many.
TEST_F(FullReply, TabAtTheEndRefused) {
  expectRefused(KeyCode::tab);
}

TEST_F(FullReply, InsertingAnywhereRefused) {
  editor.apply(k(KeyCode::home));
  // Insert has to come after Home, since a movement key would end insert mode and the keys below
  // would then merely overwrite.
  editor.apply(k(KeyCode::insert));
  expectRefused(KeyCode::character, 'y');
  expectRefused(KeyCode::tab);
}

TEST_F(FullReply, OverwritingInsideAllowed) {
  editor.apply(k(KeyCode::home));
  EXPECT_FALSE(editor.apply(Key{KeyCode::character, 'y'}).beep);
  EXPECT_EQ(editor.text(), "y" + std::string(kMaxReplyLength - 1, 'x'));
  EXPECT_EQ(editor.position(), 1u);
}

TEST_F(FullReply, TabOverwritingInsideAllowedUpToTheLimit) {
  for (int i = 0; i < 8; ++i) editor.apply(k(KeyCode::left));  // position 247: one blank
  // The blank replaces the x at 247 and the position moves on to 248, while the length stays 255.
  EXPECT_FALSE(editor.apply(k(KeyCode::tab)).beep);
  EXPECT_EQ(editor.position(), 248u);
  EXPECT_EQ(editor.text().size(), kMaxReplyLength);
  EXPECT_EQ(editor.text()[247], ' ');
  // The position is on a stop now, so the Tab needs eight blanks. It is refused whole, although
  // seven would fit.
  expectRefused(KeyCode::tab);  // eight more would reach 256
}

TEST_F(FullReply, RoomAgainAfterDeleting) {
  // Down to 254 characters, so exactly one more fits.
  editor.apply(k(KeyCode::backspace));
  EXPECT_FALSE(editor.apply(Key{KeyCode::character, 'y'}).beep);
  EXPECT_EQ(editor.text().size(), kMaxReplyLength);
  EXPECT_EQ(editor.text().back(), 'y');
}

// The limit counts where the Tab would end, not where it starts: the five blanks that would still
// fit after 250 are not added either.
TEST(LineEditorLimit, TabRefusedNearTheLimit) {
  LineEditor editor = edit(type(std::string(250, 'x')));  // six blanks would make 256
  const LineEditor::Result r = editor.apply(k(KeyCode::tab));
  EXPECT_TRUE(r.beep);
  EXPECT_EQ(editor.text().size(), 250u);
}

// Random keys never break the reply's limits.
TEST(LineEditorInvariant, LengthAndPositionStayInBounds) {
  // Repeated entries make typing and Right likelier, which helps the reply grow. Enter and Break
  // are left out, as they would end the reply.
  const KeyCode codes[] = {KeyCode::character, KeyCode::character, KeyCode::character,
                           KeyCode::backspace, KeyCode::del,       KeyCode::tab,
                           KeyCode::escape,    KeyCode::left,      KeyCode::right,
                           KeyCode::right,     KeyCode::home,      KeyCode::end,
                           KeyCode::insert,    KeyCode::ctrlLeft,  KeyCode::ctrlRight,
                           KeyCode::ctrlEnd,   KeyCode::up,        KeyCode::function};
  // A fixed seed gives the same keys on every run, so a failure can be repeated.
  std::mt19937 random(2024);
  LineEditor editor;
  bool reachedLimit = false;
  for (int i = 0; i < 200000; ++i) {
    KeyCode code = codes[random() % std::size(codes)];
    const bool erases = code == KeyCode::escape || code == KeyCode::ctrlEnd;
    // Two of the 18 entries erase text, about one key in nine, which would keep the reply short.
    // Only one in 200 of them is let through, roughly one key in 1800; the rest become Tabs.
    if (erases && random() % 200 != 0) code = KeyCode::tab;  // let the reply fill up
    editor.apply(Key{code, static_cast<std::uint8_t>(" aZ9-."[random() % 6])});
    // ASSERT stops at the first broken bound instead of reporting thousands that follow from it. A
    // position that wrapped below zero would compare as a huge number and fail the second check.
    ASSERT_LE(editor.text().size(), kMaxReplyLength);
    ASSERT_LE(editor.position(), editor.text().size());
    reachedLimit = reachedLimit || editor.text().size() == kMaxReplyLength;
  }
  EXPECT_TRUE(reachedLimit);  // the run must have pressed against the limit
}

}  // namespace
}  // namespace nocturne
