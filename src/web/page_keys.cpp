/*
 * Turns one key event from the page, sent as modifier letters, a colon and a name or text, into at
 * most one Key. With the letter t the rest is typed text, and its first character is looked up in
 * code page 437. Otherwise it is a key name, tested in a fixed order: ignored keys, break, the
 * editing keys, function keys, Alt combinations. No result means there is nothing to pass on,
 * while KeyCode::other is still a key press.
 */
#include "web/page_keys.h"

#include <array>

#include "console/cp437.h"

namespace nocturne {
namespace {

struct NamedKey {
  std::string_view name;
  KeyCode plain;
  KeyCode withCtrl;
};

// The editing keys by their KeyboardEvent.key names; Ctrl changes only the ones the line
// editor tells apart.
constexpr std::array kNamedKeys = {
    NamedKey{"Enter", KeyCode::enter, KeyCode::enter},
    NamedKey{"Backspace", KeyCode::backspace, KeyCode::backspace},
    NamedKey{"Tab", KeyCode::tab, KeyCode::tab},
    NamedKey{"Escape", KeyCode::escape, KeyCode::escape},
    NamedKey{"Delete", KeyCode::del, KeyCode::del},
    NamedKey{"Insert", KeyCode::insert, KeyCode::insert},
    NamedKey{"ArrowLeft", KeyCode::left, KeyCode::ctrlLeft},
    NamedKey{"ArrowRight", KeyCode::right, KeyCode::ctrlRight},
    NamedKey{"ArrowUp", KeyCode::up, KeyCode::up},
    NamedKey{"ArrowDown", KeyCode::down, KeyCode::down},
    NamedKey{"Home", KeyCode::home, KeyCode::home},
    NamedKey{"End", KeyCode::end, KeyCode::ctrlEnd},
    NamedKey{"Cancel", KeyCode::breakKey, KeyCode::breakKey},
    NamedKey{"Pause", KeyCode::other, KeyCode::breakKey},
};

// Keys that are no key press of their own, and the keys of a character being composed.
constexpr std::array<std::string_view, 12> kNoPress = {
    "Shift",   "Control",    "Alt", "AltGraph",     "Meta",    "CapsLock",
    "NumLock", "ScrollLock", "OS",  "Unidentified", "Process", "Dead"};

// The first character of UTF-8 text; nothing for text that does not start with a whole one.
std::optional<char32_t> firstCharacter(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || text.size() < std::size_t(length)) return std::nullopt;
  // The shift leaves the lead byte's payload bits: for C3 A9 the length is 2, C3 & 1F gives 3, and
  // the loop makes (3 << 6) | 29 = E9 (hex).
  char32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) code = (code << 6) | (text[i] & 0x3F);
  return code;
}

bool isFunctionKey(std::string_view name) {
  // At least one digit must follow, so a bare "F" stays a letter.
  return name.size() >= 2 && name.size() <= 3 && name[0] == 'F' &&
         name.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

}  // namespace

std::optional<Key> keyFromPageEvent(std::string_view event) {
  // Splits at the first colon only, so a typed colon ("t::") survives as the text.
  const std::size_t colon = event.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view modifiers = event.substr(0, colon);
  const std::string_view name = event.substr(colon + 1);
  const bool ctrl = modifiers.find('c') != std::string_view::npos;
  const bool alt = modifiers.find('a') != std::string_view::npos;
  const std::optional<char32_t> ch = firstCharacter(name);

  if (modifiers.find('t') != std::string_view::npos) {
    if (!ch) return std::nullopt;
    if (*ch < 0x20 || *ch == 0x7F) return Key{KeyCode::other};
    const std::optional<std::uint8_t> byte = cp437::fromUnicode(*ch);
    return byte ? Key{KeyCode::character, *byte} : Key{KeyCode::refused};
  }
  // Must come before the Alt branch, which would take "Shift" for Alt with its first letter, S.
  for (std::string_view none : kNoPress)
    if (name == none) return std::nullopt;
  if (ctrl && !alt && (name == "c" || name == "C")) return Key{KeyCode::breakKey};
  // Alt with a named key ends here as well, or "Enter" would count as Alt+E below.
  for (const NamedKey& key : kNamedKeys)
    if (key.name == name) return alt ? Key{KeyCode::other} : Key{ctrl ? key.withCtrl : key.plain};
  if (isFunctionKey(name)) return Key{KeyCode::function};
  if (alt) {
    const std::optional<std::uint8_t> byte = ch ? cp437::fromUnicode(*ch) : std::nullopt;
    // 0 stands for a character that is missing or not in the code page.
    return Key{KeyCode::alt, byte.value_or(0)};
  }
  return Key{KeyCode::other};  // Ctrl+Z and the other control keys do nothing
}

}  // namespace nocturne
