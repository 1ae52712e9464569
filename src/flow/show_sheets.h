// Characters read back, shown as the dialogue's end shows a character: the sheet's two pages on
// a cleared screen, each ended by a key, one character after another.
#pragma once

#include <vector>

#include "console/display.h"
#include "console/keyboard.h"
#include "sheet/sheet_reader.h"

namespace nocturne {

// The exit status: 0, or that of a break.
int showSheets(Keyboard& keyboard, Display& display, bool interactive,
               const std::vector<ReadCharacter>& characters);

}  // namespace nocturne
