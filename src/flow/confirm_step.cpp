#include "flow/confirm_step.h"

namespace nocturne {

void confirmStep(StepPass pass, Console& console, RandomSource& random, Character& character) {
  do {
    pass(console, random, character);
  } while (upperCase(console.askText("Is this okay? (Y/N)")) != "Y");
}

}  // namespace nocturne
