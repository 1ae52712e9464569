#include "steps/disciplines.h"

namespace nocturne {

// Not built yet: the pass leaves the record as it is.
void chooseDisciplines(Console&, RandomSource&, Character&) {}

}  // namespace nocturne
