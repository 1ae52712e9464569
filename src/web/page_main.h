// The program in a browser page: the dialogue drawn into the page's cell grid and read from its
// keys, the sheet saved into the page's own in-memory folder.
#pragma once

#include <functional>

#include "console/display.h"
#include "console/keyboard.h"
#include "sheet/sheet_file_system.h"

namespace nocturne {

using PlayDialogue = std::function<int(Keyboard&, Display&, bool interactive, SheetFileSystem&)>;

// Plays it in the page; returns the exit status.
int runInPage(const PlayDialogue& play);

}  // namespace nocturne
