#pragma once

#include <string>

#include "record/step.h"

namespace nocturne {

// Runs passes of a step until the upper-cased reply to "Is this okay? (Y/N)" is exactly "Y".
// answer holds the last upper-cased reply.
void confirmStep(StepPass pass, Console& console, RandomSource& random, Character& character,
                 std::string& answer);

}  // namespace nocturne
