/*
 * Advances a 24-bit linear congruential state and turns its fraction into a menu number on
 * request.
 */
#include "console/random_source.h"

#include <cmath>

namespace nocturne {

float RandomSource::nextValue() {
  constexpr std::uint32_t kMultiplier = 16598013;
  constexpr std::uint32_t kIncrement = 12820163;
  constexpr std::uint32_t kMask = (1u << 24) - 1;
  state_ = static_cast<std::uint32_t>(
      (static_cast<std::uint64_t>(state_) * kMultiplier + kIncrement) & kMask);
  // A float holds 24 bits exactly, so even the largest state, 16777215, stays below 1.
  return static_cast<float>(state_) / 16777216.0f;
}

float pickOrRandom(RandomSource& random, float answer, int n) {
  if (answer != 0.0f) return answer;
  const double r = random.nextValue();
  return static_cast<float>(std::floor(r * n) + 1);
}

}  // namespace nocturne
