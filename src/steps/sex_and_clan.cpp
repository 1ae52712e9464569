#include "steps/sex_and_clan.h"

namespace nocturne {

// Not built yet: the pass leaves the record as it is.
void chooseSexAndClan(Console&, RandomSource&, Character&) {}

}  // namespace nocturne
