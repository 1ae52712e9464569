#pragma once

#include "record/step.h"

namespace nocturne {

// Runs passes of a step until the upper-cased reply to "Is this okay? (Y/N)" is exactly "Y".
void confirmStep(StepPass pass, Console& console, RandomSource& random, Character& character);

}  // namespace nocturne
