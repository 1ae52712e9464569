// The text form of a number: a sign position (blank or "-"), then the digits in plain or
// exponent notation, rounded to 7 significant digits; no trailing blank.
#pragma once

#include <string>

namespace nocturne {

std::string numberText(float value);

}  // namespace nocturne
