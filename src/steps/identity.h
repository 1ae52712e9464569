/*
 * Declares the step that asks six identity questions and reviews them.
 */
#pragma once

#include "record/step.h"

namespace nocturne {

void askIdentity(Console& console, RandomSource& random, Character& character);

}  // namespace nocturne
