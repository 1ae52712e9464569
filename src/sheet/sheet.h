#pragma once

#include "console/console.h"
#include "record/character.h"

namespace nocturne {

// Draws the sheet in two pages, each followed by a key wait.
void showSheet(Console& console, const Character& character);

}  // namespace nocturne
