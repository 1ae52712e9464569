#include "steps/abilities.h"

namespace nocturne {

// Not built yet: the pass leaves the record as it is.
void chooseAbilities(Console&, RandomSource&, Character&) {}

}  // namespace nocturne
