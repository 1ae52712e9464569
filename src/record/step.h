// One pass of a creation step: its screens, its questions, its random picks and its review.
#pragma once

#include "console/console.h"
#include "console/random_source.h"
#include "record/character.h"

namespace nocturne {

using StepPass = void (*)(Console& console, RandomSource& random, Character& character);

}  // namespace nocturne
