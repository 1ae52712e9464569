/*
 * Repeats a step on the same character, without resetting it between passes.
 */
#include "flow/confirm_step.h"

namespace nocturne {

void confirmStep(StepPass pass, Console& console, RandomSource& random, Character& character) {
  do {
    pass(console, random, character);
  } while (!askYesNo(console, "Is this okay?"));
}

}  // namespace nocturne
