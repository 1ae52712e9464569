// The whole run: the creation steps in order, each confirmed, then the derangement default,
// the chooser for clan 11, the sheet and the save offer.
#pragma once

#include "console/console.h"
#include "console/random_source.h"
#include "record/character.h"

namespace nocturne {

class CreationFlow {
 public:
  explicit CreationFlow(Console& console) : console_(console) {}
  void run();

 private:
  Console& console_;
  RandomSource random_;
  Character character_;
};

}  // namespace nocturne

namespace nocturne {

// The program from start to exit over the given keyboard and display: runs the flow, shows
// the last screen, and returns the exit status (0, or 1 after the fatal report).
int runProgram(Keyboard& keyboard, Display& display, bool interactive);

}  // namespace nocturne
