// The whole program on Windows: on the console it was started on, or over redirected standard
// input and output; returns the exit status.
#pragma once

#include <functional>

#include "console/display.h"
#include "console/keyboard.h"
#include "sheet/sheet_file_system.h"

namespace nocturne {

// The dialogue, on the keyboard and display chosen for the standard handles: its exit status.
using PlayDialogue = std::function<int(Keyboard&, Display&, bool interactive, SheetFileSystem&)>;

// Plays it; the console's modes are given back before this returns.
int runOnConsole(const PlayDialogue& play);

}  // namespace nocturne
