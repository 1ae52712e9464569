#include "console/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "console/float_text.h"

namespace nocturne {

namespace {

// The magnitude as 7 significant digits without trailing zeros, and the decimal exponent of
// the first digit: magnitude = d.ddd x 10^exponent.
struct Digits {
  std::string digits;
  int exponent = 0;
};

// The value is first expanded to 16 significant digits (a double holds every single-precision
// value exactly, and the conversion rounds correctly), then rounded half-up to 7. The two
// roundings are deliberate: a value whose 16-digit form ends in ...5000000000 rounds up.
Digits sevenDigits(float magnitude) {
  // Form: d.ddddddddddddddde[+-]xx.
  const std::string sixteenDigits = float_text::scientific(static_cast<double>(magnitude), 15);
  const std::string_view text(sixteenDigits);
  std::string sixteen;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] != '.') sixteen += text[i];
  }
  int exponent = 0;
  if (i + 1 < text.size()) {
    std::from_chars(text.data() + i + (text[i + 1] == '+' ? 2 : 1), text.data() + text.size(),
                    exponent);
  }

  std::string digits = sixteen.substr(0, 7);
  if (sixteen.size() > 7 && sixteen[7] >= '5') {
    std::size_t k = digits.size();
    while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
    if (k == 0) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    } else {
      ++digits[k - 1];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return {digits, exponent};
}

}  // namespace

std::size_t wholeNumberText(float value, char* out) {
  // Whole numbers below 10^7 (every rating, point and menu answer) are their own seven
  // significant digits: written directly, without the decimal expansion.
  if (!(std::fabs(value) < 1e7f && value == std::trunc(value))) return 0;
  out[0] = std::signbit(value) && value != 0 ? '-' : ' ';
  auto n = static_cast<std::uint32_t>(std::fabs(value));
  if (n < 100) {  // every rating: one or two digits
    if (n < 10) {
      out[1] = static_cast<char>('0' + n);
      return 2;
    }
    out[1] = static_cast<char>('0' + n / 10);
    out[2] = static_cast<char>('0' + n % 10);
    return 3;
  }
  char digits[7];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  for (std::size_t k = 0; k < count; ++k) out[1 + k] = digits[count - 1 - k];
  return count + 1;
}

std::string numberText(float value) {
  char whole[kWholeNumberTextSize];
  if (const std::size_t size = wholeNumberText(value, whole)) return std::string(whole, size);
  return generalNumberText(value);
}

std::string generalNumberText(float value) {
  if (value == 0) return " 0";
  // No reply and no rating yields these; they still get a readable, bounded text.
  if (std::isnan(value)) return " NAN";
  std::string text = std::signbit(value) ? "-" : " ";
  if (std::isinf(value)) return text + "INF";

  const auto [digits, first] = sevenDigits(std::fabs(value));
  const int n = static_cast<int>(digits.size());
  const int e = first - (n - 1);  // magnitude = digits x 10^e, digits read as a whole number
  if (e >= -7 && e <= 7 && n + e <= 7) {
    if (e >= 0) {
      text += digits + std::string(e, '0');
    } else if (n + e > 0) {
      text.append(digits, 0, n + e).append(1, '.').append(digits, n + e);
    } else {
      text.append(1, '.').append(-(n + e), '0').append(digits);
    }
    return text;
  }
  text += digits[0];
  if (n > 1) text.append(1, '.').append(digits, 1);
  text += first < 0 ? "E-" : "E+";
  const int shown = first < 0 ? -first : first;
  if (shown < 10) text += '0';
  text += std::to_string(shown);
  return text;
}

}  // namespace nocturne
