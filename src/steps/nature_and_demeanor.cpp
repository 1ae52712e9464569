#include "steps/nature_and_demeanor.h"

namespace nocturne {

// Not built yet: the pass leaves the record as it is.
void chooseNatureAndDemeanor(Console&, RandomSource&, Character&) {}

}  // namespace nocturne
