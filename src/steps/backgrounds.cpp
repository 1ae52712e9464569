#include "steps/backgrounds.h"

namespace nocturne {

// Not built yet: the pass leaves the record as it is.
void chooseBackgrounds(Console&, RandomSource&, Character&) {}

}  // namespace nocturne
