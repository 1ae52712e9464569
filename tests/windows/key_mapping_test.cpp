/*
 * Builds console key records by hand and checks which key keyFromRecord makes of each, so the
 * mapping is tested without a console or a real keyboard. A table pairs each record with its
 * expected key, and one loop runs through the table in order. An expected nullopt means the record
 * counts as no key press, which differs from KeyCode::other, a press that has no editing meaning
 * of its own.
 */
#include "windows/key_mapping.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace nocturne {
namespace {

using K = KeyCode;

// The defaults describe a plain press with no modifier or lock key on, so a case spells out only
// what differs; a release needs both state and down, as in "a released".
KEY_EVENT_RECORD record(WORD virtualKey, wchar_t ch, DWORD state = 0, bool down = true) {
  // The braces zero the whole record, so the scan code, which no parameter sets, is 0 rather than
  // indeterminate.
  KEY_EVENT_RECORD r{};
  r.bKeyDown = down;
  r.wRepeatCount = 1;
  r.wVirtualKeyCode = virtualKey;
  // uChar is a union; the wide member is the one to fill, since characters such as U+0107 don't
  // fit in the narrow one. Keys that type nothing pass 0.
  r.uChar.UnicodeChar = ch;
  r.dwControlKeyState = state;
  return r;
}

// One row of the table; name serves only to identify the row when it fails.
struct Case {
  const char* name;
  KEY_EVENT_RECORD record;
  std::optional<Key> key;
};

// What the console reports for each key of the line editor, as Windows and wine's console
// send it (virtual key, character, modifier state), and the key the POSIX decoder gives.
TEST(KeyMapping, EveryEditingKeyGivesTheSameKeyAsOnPosix) {
  // Row order matters to the reader in the last two: U+1F600 arrives as 0xD83D then 0xDE00, and
  // the expected nullopt then refused make one refused key of the pair, not two.
  const std::vector<Case> cases = {
      {"a", record('A', L'a'), Key{K::character, 'a'}},
      {"shifted", record('A', L'A', SHIFT_PRESSED), Key{K::character, 'A'}},
      {"code page 437 letter", record(0, L'\u00E4'), Key{K::character, 0x84}},
      {"letter the code page lacks", record(0, L'\u0107'), Key{K::refused}},
      {"AltGr character", record('Q', L'@', LEFT_CTRL_PRESSED | RIGHT_ALT_PRESSED),
       Key{K::character, '@'}},
      {"Enter", record(VK_RETURN, L'\r'), Key{K::enter}},
      {"Backspace", record(VK_BACK, L'\b'), Key{K::backspace}},
      {"Tab", record(VK_TAB, L'\t'), Key{K::tab}},
      {"Esc", record(VK_ESCAPE, 0x1B), Key{K::escape}},
      {"Delete", record(VK_DELETE, 0, ENHANCED_KEY), Key{K::del}},
      {"Insert", record(VK_INSERT, 0, ENHANCED_KEY), Key{K::insert}},
      {"Left", record(VK_LEFT, 0), Key{K::left}},
      {"Right", record(VK_RIGHT, 0), Key{K::right}},
      {"Ctrl+Left", record(VK_LEFT, 0, LEFT_CTRL_PRESSED), Key{K::ctrlLeft}},
      {"Ctrl+Right", record(VK_RIGHT, 0, RIGHT_CTRL_PRESSED), Key{K::ctrlRight}},
      {"Up", record(VK_UP, 0), Key{K::up}},
      {"Down", record(VK_DOWN, 0), Key{K::down}},
      {"Home", record(VK_HOME, 0), Key{K::home}},
      {"End", record(VK_END, 0), Key{K::end}},
      {"Ctrl+End", record(VK_END, 0, LEFT_CTRL_PRESSED), Key{K::ctrlEnd}},
      {"Ctrl+C", record('C', 3, LEFT_CTRL_PRESSED), Key{K::breakKey}},
      {"right Ctrl+C", record('C', 3, RIGHT_CTRL_PRESSED), Key{K::breakKey}},
      // AltGr is Ctrl+Alt: AltGr+C types its character (c cedilla on a Portuguese keyboard),
      // never the break.
      {"AltGr+C", record('C', L'\u00E7', LEFT_CTRL_PRESSED | RIGHT_ALT_PRESSED),
       Key{K::character, 0x87}},
      {"AltGr+C typing nothing", record('C', 0, LEFT_CTRL_PRESSED | RIGHT_ALT_PRESSED),
       Key{K::other}},
      {"Ctrl+Break", breakRecord(), Key{K::breakKey}},
      {"F1", record(VK_F1, 0), Key{K::function}},
      {"F12", record(VK_F12, 0), Key{K::function}},
      {"Alt+x", record('X', L'x', LEFT_ALT_PRESSED), Key{K::alt, 'x'}},
      {"Alt+Left", record(VK_LEFT, 0, LEFT_ALT_PRESSED), Key{K::other}},
      {"Ctrl+Z", record('Z', 0x1A, LEFT_CTRL_PRESSED), Key{K::other}},
      {"Shift alone", record(VK_SHIFT, 0, SHIFT_PRESSED), std::nullopt},
      {"Ctrl alone", record(VK_CONTROL, 0, LEFT_CTRL_PRESSED), std::nullopt},
      {"Alt alone", record(VK_MENU, 0, LEFT_ALT_PRESSED), std::nullopt},
      // The lock keys and the Windows keys are no key press either, so none answers a key wait.
      {"Caps Lock", record(VK_CAPITAL, 0, CAPSLOCK_ON), std::nullopt},
      {"Num Lock", record(VK_NUMLOCK, 0, NUMLOCK_ON | ENHANCED_KEY), std::nullopt},
      {"Scroll Lock", record(VK_SCROLL, 0, SCROLLLOCK_ON), std::nullopt},
      {"left Windows key", record(VK_LWIN, 0, ENHANCED_KEY), std::nullopt},
      {"right Windows key", record(VK_RWIN, 0, ENHANCED_KEY), std::nullopt},
      {"a with Caps Lock on", record('A', L'A', CAPSLOCK_ON), Key{K::character, 'A'}},
      {"a released", record('A', L'a', 0, false), std::nullopt},
      {"first half of a surrogate pair", record(0, 0xD83D), std::nullopt},
      {"second half of a surrogate pair", record(0, 0xDE00), Key{K::refused}},
  };
  // EXPECT_EQ rather than ASSERT_EQ lets the loop go on after a mismatch, so one run reports every
  // failing row.
  for (const Case& c : cases) EXPECT_EQ(keyFromRecord(c.record), c.key) << c.name;
}

}  // namespace
}  // namespace nocturne
