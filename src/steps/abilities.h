#pragma once

#include "flow/step.h"

namespace nocturne {

void chooseAbilities(Console& console, RandomSource& random, Character& character);

}  // namespace nocturne
