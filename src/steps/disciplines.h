/*
 * Declares the step that spends a character's Discipline picks.
 */
#pragma once

#include "record/step.h"

namespace nocturne {

void chooseDisciplines(Console& console, RandomSource& random, Character& character);

}  // namespace nocturne
