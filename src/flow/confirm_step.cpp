#include "flow/confirm_step.h"

namespace nocturne {

void confirmStep(StepPass pass, Console& console, RandomSource& random, Character& character,
                 std::string& answer) {
  answer.assign(1, 'n');
  while (answer != "Y") {
    pass(console, random, character);
    answer = upperCase(console.askText("Is this okay? (Y/N)"));
  }
}

}  // namespace nocturne
