// The one pseudo-random generator of a run, and the rule that turns a menu answer of 0 into a
// random menu number. Unless the command line names another, it always starts from the same
// state, so the same replies give the same character.
#pragma once

#include <cstdint>

namespace nocturne {

class RandomSource {
 public:
  static constexpr std::uint32_t kStartState = 327680;
  static constexpr std::uint32_t kStates = 1u << 24;  // the state has 24 bits

  RandomSource() = default;
  // A state of 24 bits; higher bits are dropped.
  explicit RandomSource(std::uint32_t state) : state_(state & (kStates - 1)) {}

  // Advances the state once; a value r with 0 <= r < 1.
  float nextValue();
  // The state the next draw starts from: a generator made with it draws the same values.
  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_ = kStartState;
};

// An answer of exactly 0 becomes floor(r x n) + 1 (one draw); any other answer comes back
// unchanged and draws nothing.
float pickOrRandom(RandomSource& random, float answer, int n);

}  // namespace nocturne
