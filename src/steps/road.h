#pragma once

#include "record/step.h"

namespace nocturne {

void chooseRoad(Console& console, RandomSource& random, Character& character);

}  // namespace nocturne
