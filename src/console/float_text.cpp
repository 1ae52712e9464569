#include "console/float_text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

// libc++ gained the floating-point std::to_chars in version 14.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define NOCTURNE_FLOAT_TO_CHARS 0
#else
#define NOCTURNE_FLOAT_TO_CHARS 1
#endif
// Its floating-point std::from_chars came only in version 20.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 200000
#define NOCTURNE_FLOAT_FROM_CHARS 0
#else
#define NOCTURNE_FLOAT_FROM_CHARS 1
#endif

namespace nocturne::float_text {
namespace {

// Decimal digits without a point and the exponent of the first: value = d.ddd x 10^exponent.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// printf's %.*e correctly rounds, in the C libraries the program is built with.
Decimal rounded(double magnitude, int significant) {
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, magnitude);
  const std::string_view text(buffer, length > 0 ? std::size_t(length) : 0);
  Decimal decimal;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != 'e'; ++i)
    if (text[i] != '.') decimal.digits += text[i];
  // The exponent: a sign, then at least two digits; from_chars takes no plus sign.
  const char* first = text.data() + std::min(i + 1, text.size());
  if (first != text.data() + text.size() && *first == '+') ++first;
  std::from_chars(first, text.data() + text.size(), decimal.exponent);
  return decimal;
}

std::string exponentForm(const Decimal& d) {
  std::string text(1, d.digits[0]);
  if (d.digits.size() > 1) text.append(1, '.').append(d.digits, 1);
  text += d.exponent < 0 ? "e-" : "e+";
  const int shown = std::abs(d.exponent);
  if (shown < 10) text += '0';
  return text + std::to_string(shown);
}

// A whole number is written out exactly, every digit of its value, as printf's %f does.
std::string plainForm(const Decimal& d, float magnitude) {
  const int n = static_cast<int>(d.digits.size());
  const int e = d.exponent;
  if (e >= n - 1) {
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.0f", double(magnitude));
    return std::string(buffer, length > 0 ? std::size_t(length) : 0);
  }
  if (e >= 0) return d.digits.substr(0, e + 1) + '.' + d.digits.substr(e + 1);
  return "0." + std::string(-e - 1, '0') + d.digits;
}

bool readsBackAs(const Decimal& d, float value) {
  const std::string text = d.digits + "e" + std::to_string(d.exponent - int(d.digits.size()) + 1);
  return std::strtof(text.c_str(), nullptr) == value;
}

// The digits one unit up or down in the last place, or nothing where that changes their count.
std::optional<Decimal> neighbour(Decimal d, int step) {
  std::string& s = d.digits;
  std::size_t k = s.size();
  if (step > 0) {
    while (k > 0 && s[k - 1] == '9') s[--k] = '0';
    if (k == 0) return std::nullopt;
    ++s[k - 1];
  } else {
    while (k > 0 && s[k - 1] == '0') s[--k] = '9';
    if (k == 0 || (k == 1 && s[0] == '1')) return std::nullopt;
    --s[k - 1];
  }
  return d;
}

}  // namespace

namespace fallback {

std::string scientific(double value, int precision) {
  char buffer[400];
  const int length = std::snprintf(buffer, sizeof buffer, "%.*e", precision, value);
  return std::string(buffer, length > 0 ? std::size_t(length) : 0);
}

std::string shortest(float value) {
  std::string sign = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return sign + "nan";
  if (std::isinf(value)) return sign + "inf";
  if (value == 0) return sign + "0";
  const float magnitude = std::fabs(value);
  Decimal best;
  for (int significant = 1; significant <= 9; ++significant) {
    const Decimal nearest = rounded(magnitude, significant);
    if (readsBackAs(nearest, magnitude)) {
      best = nearest;
      break;
    }
    // Beside a power of two the floats below are closer together than those above, so a
    // farther text of this length may read back where the nearest does not.
    std::optional<Decimal> found;
    for (int step : {1, -1})
      if (auto other = neighbour(nearest, step); !found && other && readsBackAs(*other, magnitude))
        found = other;
    if (found) {
      best = *found;
      break;
    }
  }
  while (best.digits.size() > 1 && best.digits.back() == '0') best.digits.pop_back();
  // The choice is made on the lengths of the shortest digits in each form.
  const int n = static_cast<int>(best.digits.size());
  const int e = best.exponent;
  const int plainLength = e >= n - 1 ? e + 1 : e >= 0 ? n + 1 : n + 1 - e;
  const std::string exponent = exponentForm(best);
  return sign + (plainLength <= int(exponent.size()) ? plainForm(best, magnitude) : exponent);
}

bool read(std::string_view text, float& value) {
  const std::string copy(text);  // strtof needs the end of the text marked
  char* end = nullptr;
  errno = 0;
  const float read = std::strtof(copy.c_str(), &end);
  if (text.empty() || end != copy.c_str() + copy.size() || errno == ERANGE) return false;
  value = read;
  return true;
}

}  // namespace fallback

std::string scientific(double value, int precision) {
#if NOCTURNE_FLOAT_TO_CHARS
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::scientific, precision);
  return std::string(buffer, result.ptr);
#else
  return fallback::scientific(value, precision);
#endif
}

bool read(std::string_view text, float& value) {
#if NOCTURNE_FLOAT_FROM_CHARS
  float read = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), read);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  value = read;
  return true;
#else
  return fallback::read(text, value);
#endif
}

std::string shortest(float value) {
  // A whole number below 10^4 (every rating) is its digits, shorter than any exponent form.
  if (std::fabs(value) < 1e4f && value == std::trunc(value)) {
    char digits[8];
    char* first = digits + sizeof digits;
    auto n = static_cast<unsigned>(std::fabs(value));
    do *--first = static_cast<char>('0' + n % 10);
    while ((n /= 10) != 0);
    if (std::signbit(value)) *--first = '-';
    return std::string(first, digits + sizeof digits);
  }
#if NOCTURNE_FLOAT_TO_CHARS
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
#else
  return fallback::shortest(value);
#endif
}

}  // namespace nocturne::float_text
