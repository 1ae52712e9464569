/*
 * Declares the step that gives a character one derangement.
 */
#pragma once

#include "record/step.h"

namespace nocturne {

void chooseDerangement(Console& console, RandomSource& random, Character& character);

}  // namespace nocturne
