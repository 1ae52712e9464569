#include "steps/derangement.h"

namespace nocturne {

// Not built yet: the pass leaves the record as it is.
void chooseDerangement(Console&, RandomSource&, Character&) {}

}  // namespace nocturne
