#pragma once

#include "record/step.h"
#include "steps/menu_question.h"

namespace nocturne {

void chooseRoad(Console& console, RandomSource& random, Character& character);

// The Roads are named as their labels on the sheet name them, without the colon.
const MenuQuestion& roadQuestion();

}  // namespace nocturne
