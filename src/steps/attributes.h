#pragma once

#include "record/step.h"

namespace nocturne {

void chooseAttributes(Console& console, RandomSource& random, Character& character);

}  // namespace nocturne

namespace nocturne {

// Turns three rank answers into three group numbers in place; shared with the Abilities step.
void separateGroups(RandomSource& random, float& primary, float& secondary, float& tertiary);

}  // namespace nocturne
