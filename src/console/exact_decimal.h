// A decimal number rounded once, exactly, to the nearest single-precision float. It exists
// because std::from_chars for float, which does this, is missing from libc++ (macOS's C++
// library, and emscripten's), and strtof follows the locale's decimal point and is not rounded
// exactly by every C library: a number typed at a question must read the same everywhere.
#pragma once

#include <string_view>

namespace nocturne {

// The value digits x 10^exponent, where digits is a string of decimal digits (leading zeros
// allowed, none at all meaning 0), rounded to the nearest float, ties to even. Values past the
// float range give infinity, values below half the smallest denormal give 0. Any exponent is
// accepted. Integer arithmetic only: the result does not depend on the C library, its locale
// or its rounding mode.
float exactDecimalToFloat(std::string_view digits, long long exponent);

}  // namespace nocturne
