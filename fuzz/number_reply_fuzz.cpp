// The number reply conversion on any bytes: it never crashes, gives a rejection or a finite
// single-precision value, and a plain decimal of at most 6 significant digits in the range
// where single precision keeps them comes back with the same digits in its number text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/number_text.h"
#include "console/reply_conversion.h"

namespace {

using nocturne::NumberReply;

struct Decimal {
  std::string digits;  // significant digits, no leading or trailing zeros; empty for zero
  long exponent = 0;   // value = 0.digits x 10^exponent
};

// Reads [-]digits[.digits] with nothing else; any other reply is not a plain decimal.
std::optional<Decimal> plainDecimal(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  if (text.empty() || text.size() > 40) return std::nullopt;
  Decimal d;
  bool seenPoint = false, anyDigit = false;
  long point = 0;
  for (char c : text) {
    if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else if (c >= '0' && c <= '9') {
      anyDigit = true;
      if (d.digits.empty() && c == '0') {
        if (seenPoint) --point;
      } else {
        if (!seenPoint) ++point;
        d.digits += c;
      }
    } else {
      return std::nullopt;
    }
  }
  if (!anyDigit) return std::nullopt;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  d.exponent = point;
  return d;
}

// The digits and exponent a number text shows, in the same normal form.
Decimal shownDecimal(std::string_view text) {
  Decimal d;
  long point = 0;
  bool seenPoint = false;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != 'E'; ++i) {
    const char c = text[i];
    if (c == '.') {
      seenPoint = true;
    } else if (c >= '0' && c <= '9') {
      if (d.digits.empty() && c == '0') {
        if (seenPoint) --point;
      } else {
        if (!seenPoint) ++point;
        d.digits += c;
      }
    }
  }
  if (i < text.size()) point += std::strtol(std::string(text.substr(i + 1)).c_str(), nullptr, 10);
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  d.exponent = point;
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const NumberReply result = nocturne::convertNumberReply(reply);
  if (result.status != NumberReply::Status::ok) {
    if (result.status != NumberReply::Status::invalid &&
        result.status != NumberReply::Status::overflow)
      std::abort();
    return 0;
  }
  if (!std::isfinite(result.value)) std::abort();
  const std::string shown = nocturne::numberText(result.value);
  if (shown.empty() || (shown[0] != ' ' && shown[0] != '-')) std::abort();
  if ((shown[0] == '-') != std::signbit(result.value) && result.value != 0) std::abort();

  const std::optional<Decimal> typed = plainDecimal(reply);
  if (!typed || typed->digits.size() > 6) return 0;
  // From 1E-3 up to 1E+9 a single's rounding error stays below half a unit of the seventh
  // digit, so the seven-digit text gives the six typed digits back. Outside that range some
  // six-digit decimals land on a single whose seventh digit shows (859040E4 is 8.590399E+09).
  const float magnitude = std::fabs(result.value);
  if (typed->digits.empty()) {
    if (result.value != 0 || shown != " 0") std::abort();
    return 0;
  }
  if (!(magnitude >= 1e-3f && magnitude < 1e9f)) return 0;
  const Decimal back = shownDecimal(shown);
  if (back.digits != typed->digits || back.exponent != typed->exponent) std::abort();
  return 0;
}
