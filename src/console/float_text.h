// Floating-point numbers as text, with the digits std::to_chars gives: on every C++ library,
// including those whose std::to_chars takes no floating-point value (libc++ before 14, as the
// browser build has), where the same digits come from printf and strtof.
#pragma once

#include <string>
#include <string_view>

namespace nocturne::float_text {

// As std::to_chars(value, std::chars_format::scientific, precision): d.ddde+xx, correctly
// rounded to precision digits after the point.
std::string scientific(double value, int precision);

// As std::to_chars(value): the shortest text that reads back as the same float, the nearest
// to it of that length, in plain or exponent notation, whichever is shorter (plain on a tie).
std::string shortest(float value);

// As std::from_chars over the whole of a decimal number's text (digits, point, exponent): true
// with the nearest float, false for text it does not read whole or a value out of range.
bool read(std::string_view text, float& value);

// The same without std::to_chars and std::from_chars; the three above use these where the
// library lacks them.
namespace fallback {
std::string scientific(double value, int precision);
std::string shortest(float value);
bool read(std::string_view text, float& value);
}  // namespace fallback

}  // namespace nocturne::float_text
