#pragma once

#include "console/console.h"
#include "record/character.h"
#include "sheet/sheet_file_system.h"

namespace nocturne {

// The save offer: on Y (or y) asks for a folder and a name and writes the sheet file through
// the given file system. A failure ends the program through the fatal report, after closing the
// file; a file that was there stays as it was.
void saveSheet(Console& console, const Character& character, SheetFileSystem& files);

}  // namespace nocturne
