#pragma once

#include <string>

#include "console/console.h"
#include "flow/character.h"

namespace nocturne {

// The save offer; on Y asks for a folder and a name and writes the sheet file.
void saveSheet(Console& console, const Character& character, std::string& answer);

}  // namespace nocturne
