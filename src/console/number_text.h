// The text form of a number: a sign position (blank or "-"), then the digits in plain or
// exponent notation, rounded to 7 significant digits; no trailing blank.
#pragma once

#include <cstddef>
#include <string>

namespace nocturne {

std::string numberText(float value);
// numberText of a whole number below 10^7, written at out (room for kWholeNumberTextSize
// characters): its length, or 0 for any other value, which out does not get.
inline constexpr std::size_t kWholeNumberTextSize = 8;
std::size_t wholeNumberText(float value, char* out);
// The same by the rule for every value, without the shortcut numberText takes for whole numbers.
std::string generalNumberText(float value);

}  // namespace nocturne
