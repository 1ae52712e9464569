// Turns the console's key records into the same Key events the POSIX key decoder gives, so the
// line editor sees one set of keys on every platform.
#pragma once

#include <windows.h>

#include <optional>

#include "console/keyboard.h"

namespace nocturne {

// The key a key-down record stands for; nothing for a record that is no key press (a key
// release, Shift, Ctrl or Alt alone, the first half of a surrogate pair).
std::optional<Key> keyFromRecord(const KEY_EVENT_RECORD& record);

// Ctrl+Break reaches the program as a console control event, not as a key: the session puts
// this record into the input so that the keyboard reads it as the break key.
KEY_EVENT_RECORD breakRecord();

}  // namespace nocturne
