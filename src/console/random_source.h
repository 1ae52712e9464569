// The one pseudo-random generator of a run, and the rule that turns a menu answer of 0 into a
// random menu number. It always starts from the same state, so the same replies give the same
// character.
#pragma once

#include <cstdint>

namespace nocturne {

class RandomSource {
 public:
  // Advances the state once; a value r with 0 <= r < 1.
  float nextValue();

 private:
  std::uint32_t state_ = 327680;
};

// An answer of exactly 0 becomes floor(r x n) + 1 (one draw); any other answer comes back
// unchanged and draws nothing.
float pickOrRandom(RandomSource& random, float answer, int n);

}  // namespace nocturne
