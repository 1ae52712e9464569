// What each platform's front end is given to run: the dialogue, played on the keyboard and
// display that platform chose for its standard input and output.
#pragma once

#include <functional>

#include "console/display.h"
#include "console/keyboard.h"
#include "sheet/sheet_file_system.h"

namespace nocturne {

// interactive: keys and screen are both the user's (not a script's); the exit status.
using PlayDialogue = std::function<int(Keyboard&, Display&, bool interactive, SheetFileSystem&)>;

}  // namespace nocturne
