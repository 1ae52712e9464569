#include "steps/attributes.h"

namespace nocturne {

// Not built yet: the pass leaves the record as it is.
void chooseAttributes(Console&, RandomSource&, Character&) {}

}  // namespace nocturne

namespace nocturne {
void separateGroups(RandomSource&, float&, float&, float&) {}
}  // namespace nocturne
