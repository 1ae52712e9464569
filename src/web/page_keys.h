// The page's key events as the same Key events the other editions' keyboards give. The page
// sends each event as text: its modifiers, a colon, then KeyboardEvent.key for a key press
// ("c:ArrowLeft" is Ctrl+Left; "c" Ctrl, "a" Alt) or "t:" and the character typed (from the
// input event, or a pasted character).
#pragma once

#include <optional>
#include <string_view>

#include "console/keyboard.h"

namespace nocturne {

// The key an event stands for; nothing for one that is no key press (Shift alone, say).
std::optional<Key> keyFromPageEvent(std::string_view event);

}  // namespace nocturne
