/*
 * Declares the console step that fills in a character's Attributes.
 */
#pragma once

#include "record/step.h"

namespace nocturne {

void chooseAttributes(Console& console, RandomSource& random, Character& character);

}  // namespace nocturne
