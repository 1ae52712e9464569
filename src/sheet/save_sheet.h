#pragma once

#include <string>

#include "console/console.h"
#include "record/character.h"
#include "sheet/sheet_file_system.h"

namespace nocturne {

// The save offer: the reply goes into answer; on Y (or y) asks for a folder and a name and
// writes the sheet file through the real file system. A failure ends the program through the
// fatal report, after closing the file; what was written stays.
void saveSheet(Console& console, const Character& character, std::string& answer);

// The same through a given file system.
void saveSheet(Console& console, const Character& character, std::string& answer,
               SheetFileSystem& files);

}  // namespace nocturne
