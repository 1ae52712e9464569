/*
 * Declares the step that ranks the abilities and hands out points.
 */
#pragma once

#include "record/step.h"

namespace nocturne {

void chooseAbilities(Console& console, RandomSource& random, Character& character);

}  // namespace nocturne
