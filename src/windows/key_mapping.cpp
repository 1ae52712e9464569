#include "windows/key_mapping.h"

#include <array>

#include "console/cp437.h"

namespace nocturne {
namespace {

struct VirtualKey {
  WORD code;
  KeyCode plain;
  KeyCode withCtrl;
};

// The editing keys by virtual key code; Ctrl changes only the ones the line editor tells apart.
constexpr std::array kVirtualKeys = {
    VirtualKey{VK_RETURN, KeyCode::enter, KeyCode::enter},
    VirtualKey{VK_BACK, KeyCode::backspace, KeyCode::backspace},
    VirtualKey{VK_TAB, KeyCode::tab, KeyCode::tab},
    VirtualKey{VK_ESCAPE, KeyCode::escape, KeyCode::escape},
    VirtualKey{VK_DELETE, KeyCode::del, KeyCode::del},
    VirtualKey{VK_INSERT, KeyCode::insert, KeyCode::insert},
    VirtualKey{VK_LEFT, KeyCode::left, KeyCode::ctrlLeft},
    VirtualKey{VK_RIGHT, KeyCode::right, KeyCode::ctrlRight},
    VirtualKey{VK_UP, KeyCode::up, KeyCode::up},
    VirtualKey{VK_DOWN, KeyCode::down, KeyCode::down},
    VirtualKey{VK_HOME, KeyCode::home, KeyCode::home},
    VirtualKey{VK_END, KeyCode::end, KeyCode::ctrlEnd},
    VirtualKey{VK_CANCEL, KeyCode::breakKey, KeyCode::breakKey},
};

// Keys that are no key press of their own.
constexpr std::array<WORD, 8> kModifiers = {VK_SHIFT,   VK_CONTROL, VK_MENU, VK_CAPITAL,
                                            VK_NUMLOCK, VK_SCROLL,  VK_LWIN, VK_RWIN};

constexpr DWORD kCtrl = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
constexpr DWORD kAlt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;

}  // namespace

std::optional<Key> keyFromRecord(const KEY_EVENT_RECORD& record) {
  if (!record.bKeyDown) return std::nullopt;
  const WORD code = record.wVirtualKeyCode;
  for (WORD modifier : kModifiers)
    if (code == modifier) return std::nullopt;
  const DWORD state = record.dwControlKeyState;
  const bool ctrl = state & kCtrl;
  // AltGr comes as Ctrl+Alt and types a character; Alt alone makes a combination.
  const bool alt = (state & kAlt) && !ctrl;
  const wchar_t ch = record.uChar.UnicodeChar;

  if (ctrl && !(state & kAlt) && (code == 'C' || ch == 3)) return Key{KeyCode::breakKey};
  for (const VirtualKey& key : kVirtualKeys)
    if (key.code == code) return alt ? Key{KeyCode::other} : Key{ctrl ? key.withCtrl : key.plain};
  if (code >= VK_F1 && code <= VK_F24) return Key{KeyCode::function};
  if (alt) {
    const std::optional<std::uint8_t> byte = ch ? cp437::fromUnicode(ch) : std::nullopt;
    return Key{KeyCode::alt, byte.value_or(0)};
  }
  if (ch >= 0xD800 && ch < 0xDC00) return std::nullopt;           // the rest comes next
  if (ch >= 0xDC00 && ch < 0xE000) return Key{KeyCode::refused};  // beyond the code page
  if (ch >= 0x20 && ch != 0x7F) {
    const std::optional<std::uint8_t> byte = cp437::fromUnicode(ch);
    return byte ? Key{KeyCode::character, *byte} : Key{KeyCode::refused};
  }
  return Key{KeyCode::other};  // Ctrl+Z and the other control keys do nothing
}

KEY_EVENT_RECORD breakRecord() {
  KEY_EVENT_RECORD record{};
  record.bKeyDown = TRUE;
  record.wRepeatCount = 1;
  record.wVirtualKeyCode = VK_CANCEL;
  record.dwControlKeyState = LEFT_CTRL_PRESSED;
  return record;
}

}  // namespace nocturne
