// The replies of a whole dialogue up to the sheet, as typed: Enter (a random pick, an empty
// text) at every question, y at each confirmation, any key at the three Abilities summary pages.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace nocturne::testing {

// Replies per step: identity, sex and clan, Nature and Demeanor, Disciplines, Attributes,
// Abilities (with the summary pages), Backgrounds, Road and Virtues.
inline constexpr std::array kRepliesPerStep = {6, 2, 2, 3, 18, 33, 5, 8};

inline std::string keysThroughStep(std::size_t steps) {
  std::string keys;
  for (std::size_t s = 0; s < steps; ++s) keys += std::string(kRepliesPerStep[s], '\r') + "y\r";
  return keys;
}

// Up to the first summary page of the Abilities step, where the program waits for a key.
inline std::string keysToFirstKeyWait() {
  return keysThroughStep(5) + std::string(30, '\r');
}

}  // namespace nocturne::testing
