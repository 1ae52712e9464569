#pragma once

#include "flow/step.h"

namespace nocturne {

void askIdentity(Console& console, RandomSource& random, Character& character);

}  // namespace nocturne
