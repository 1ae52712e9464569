#include "steps/road.h"

namespace nocturne {

// Not built yet: the pass leaves the record as it is.
void chooseRoad(Console&, RandomSource&, Character&) {}

}  // namespace nocturne
