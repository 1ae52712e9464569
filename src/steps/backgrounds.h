/*
 * Declares the step that spends a character's Background points.
 */
#pragma once

#include "record/step.h"

namespace nocturne {

void chooseBackgrounds(Console& console, RandomSource& random, Character& character);

}  // namespace nocturne
