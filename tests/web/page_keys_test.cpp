#include "web/page_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace nocturne {
namespace {

using K = KeyCode;

struct Case {
  const char* event;
  std::optional<Key> key;
};

// What the page sends for each key of the line editor (its modifiers, then KeyboardEvent.key or
// the character typed), and the key the other editions' keyboards give.
TEST(PageKeys, EveryEditingKeyGivesTheSameKeyAsOnTheConsole) {
  const std::vector<Case> cases = {
      {"t:a", Key{K::character, 'a'}},
      {"t:\u00E4", Key{K::character, 0x84}},
      {"t:\u0107", Key{K::refused}},      // a letter code page 437 lacks
      {"t:\U0001F600", Key{K::refused}},  // beyond the Basic Multilingual Plane
      {"t:\u00E4more", Key{K::character, 0x84}},
      {":Enter", Key{K::enter}},
      {":Backspace", Key{K::backspace}},
      {":Delete", Key{K::del}},
      {":Tab", Key{K::tab}},
      {":Escape", Key{K::escape}},
      {":Insert", Key{K::insert}},
      {":ArrowLeft", Key{K::left}},
      {":ArrowRight", Key{K::right}},
      {"c:ArrowLeft", Key{K::ctrlLeft}},
      {"c:ArrowRight", Key{K::ctrlRight}},
      {":ArrowUp", Key{K::up}},
      {":ArrowDown", Key{K::down}},
      {":Home", Key{K::home}},
      {":End", Key{K::end}},
      {"c:End", Key{K::ctrlEnd}},
      {"c:c", Key{K::breakKey}},
      {"c:C", Key{K::breakKey}},
      {"c:Pause", Key{K::breakKey}},
      {"c:z", Key{K::other}},
      {":F1", Key{K::function}},
      {":F12", Key{K::function}},
      {"a:x", Key{K::alt, 'x'}},
      {"a:ArrowLeft", Key{K::other}},
      {":Shift", std::nullopt},
      {":Dead", std::nullopt},
      {":Process", std::nullopt},
      {"t:", std::nullopt},
      {"no colon", std::nullopt},
      {":Fancy", Key{K::other}},
  };
  for (const Case& c : cases) EXPECT_EQ(keyFromPageEvent(c.event), c.key) << c.event;
}

}  // namespace
}  // namespace nocturne
