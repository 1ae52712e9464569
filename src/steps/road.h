#pragma once

#include "flow/step.h"

namespace nocturne {

void chooseRoad(Console& console, RandomSource& random, Character& character);

}  // namespace nocturne
