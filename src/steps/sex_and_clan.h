#pragma once

#include "record/step.h"

namespace nocturne {

void chooseSexAndClan(Console& console, RandomSource& random, Character& character);

}  // namespace nocturne
