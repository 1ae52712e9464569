// Turning a menu answer into a table index without trusting the number.
#pragma once

#include <cmath>
#include <cstddef>
#include <optional>

namespace nocturne {

// The index (from 0) of the entry an answer names, when it is exactly one of the menu numbers 1 to
// entries; nothing for a fraction, a number outside the menu, an infinity or a NaN.
inline std::optional<std::size_t> menuIndex(float answer, std::size_t entries) {
  if (!(answer >= 1 && answer <= static_cast<float>(entries))) return std::nullopt;
  if (std::floor(answer) != answer) return std::nullopt;
  return static_cast<std::size_t>(answer) - 1;
}

}  // namespace nocturne
