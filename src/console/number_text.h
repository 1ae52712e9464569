// The text form of a number: a sign position (blank or "-"), then the digits in plain or
// exponent notation, rounded to 7 significant digits; no trailing blank.
#pragma once

#include <string>

namespace nocturne {

std::string numberText(float value);
// The same by the rule for every value, without the shortcut numberText takes for whole numbers.
std::string generalNumberText(float value);

}  // namespace nocturne
