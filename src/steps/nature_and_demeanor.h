#pragma once

#include "flow/step.h"

namespace nocturne {

void chooseNatureAndDemeanor(Console& console, RandomSource& random, Character& character);

}  // namespace nocturne
