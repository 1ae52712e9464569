#pragma once

#include "record/step.h"

namespace nocturne {

void chooseNatureAndDemeanor(Console& console, RandomSource& random, Character& character);

}  // namespace nocturne
