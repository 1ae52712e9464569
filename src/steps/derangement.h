#pragma once

#include "flow/step.h"

namespace nocturne {

void chooseDerangement(Console& console, RandomSource& random, Character& character);

}  // namespace nocturne
