#include "console/exact_decimal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace nocturne {

namespace {

// A whole number of any size: 32-bit limbs, least significant first, no zero limb on top.
class Natural {
 public:
  explicit Natural(std::uint32_t value = 0) {
    if (value != 0) limbs_.push_back(value);
  }

  // *this = *this * factor + addend
  void multiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  void shiftLeft(long long bits) {
    if (limbs_.empty() || bits == 0) return;
    const auto whole = static_cast<std::size_t>(bits / 32);
    const auto part = static_cast<unsigned>(bits % 32);
    if (part != 0) {
      std::uint32_t carry = 0;
      for (std::uint32_t& limb : limbs_) {
        const std::uint32_t next = limb >> (32 - part);
        limb = limb << part | carry;
        carry = next;
      }
      if (carry != 0) limbs_.push_back(carry);
    }
    limbs_.insert(limbs_.begin(), whole, 0);
  }

  // *this -= smaller, which must not exceed *this.
  void subtract(const Natural& smaller) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t difference = std::int64_t{limbs_[i]} - borrow;
      if (i < smaller.limbs_.size()) difference -= smaller.limbs_[i];
      borrow = difference < 0 ? 1 : 0;
      limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  long long bitLength() const {
    if (limbs_.empty()) return 0;
    long long bits = 32 * static_cast<long long>(limbs_.size() - 1);
    for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) ++bits;
    return bits;
  }

  friend int compare(const Natural& a, const Natural& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  std::vector<std::uint32_t> limbs_;
};

Natural shifted(Natural value, long long bits) {
  value.shiftLeft(bits);
  return value;
}

void multiplyByPowerOfTen(Natural& value, long long power) {
  for (; power >= 9; power -= 9) value.multiplyAdd(1000000000, 0);
  for (; power > 0; --power) value.multiplyAdd(10, 0);
}

constexpr int kSignificandBits = 24;    // of a float, the leading one included
constexpr int kSmallestQuantum = -149;  // exponent of the smallest denormal's one bit

}  // namespace

float exactDecimalToFloat(std::string_view digits, long long exponent) {
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  if (digits.empty()) return 0;
  // The decimal exponent of the leading digit decides overflow and underflow outright:
  // 10^39 is past the largest float, 10^-46 below half the smallest denormal. Checked in steps
  // so that no sum overflows, whatever the exponent and the count of digits.
  const auto count = static_cast<long long>(digits.size());
  if (exponent > 38) return std::numeric_limits<float>::infinity();
  if (exponent < -46 - count) return 0;
  const long long leading = exponent + count - 1;
  if (leading > 38) return std::numeric_limits<float>::infinity();
  if (leading < -46) return 0;
  // A whole number below 10^7 (every menu answer and point) is a float exactly.
  if (exponent >= 0 && leading < 7) {
    std::uint32_t whole = 0;
    for (const char digit : digits) whole = whole * 10 + static_cast<std::uint32_t>(digit - '0');
    for (long long k = 0; k < exponent; ++k) whole *= 10;
    return static_cast<float>(whole);
  }

  // The value is exactly numerator / denominator.
  Natural numerator;
  for (const char digit : digits) {
    numerator.multiplyAdd(10, static_cast<std::uint32_t>(digit - '0'));
  }
  Natural denominator(1);
  if (exponent >= 0) {
    multiplyByPowerOfTen(numerator, exponent);
  } else {
    multiplyByPowerOfTen(denominator, -exponent);
  }

  // The binary exponent: 2^binary <= value < 2^(binary + 1).
  long long binary = numerator.bitLength() - denominator.bitLength();
  const bool below = binary >= 0 ? compare(numerator, shifted(denominator, binary)) < 0
                                 : compare(shifted(numerator, -binary), denominator) < 0;
  if (below) --binary;

  // The place of the last bit the float keeps; denormals keep fewer bits.
  const long long quantum = std::max<long long>(binary - (kSignificandBits - 1), kSmallestQuantum);
  Natural remainder = numerator;
  Natural divisor = denominator;
  if (quantum >= 0) {
    divisor.shiftLeft(quantum);
  } else {
    remainder.shiftLeft(-quantum);
  }
  // The quotient is below 2^24: its bits by long division.
  std::uint32_t kept = 0;
  for (int bit = kSignificandBits - 1; bit >= 0; --bit) {
    const Natural part = shifted(divisor, bit);
    if (compare(remainder, part) >= 0) {
      remainder.subtract(part);
      kept |= std::uint32_t{1} << bit;
    }
  }
  // To nearest, ties to even. A carry to 2^24 is still exact as a float.
  remainder.shiftLeft(1);
  const int half = compare(remainder, divisor);
  if (half > 0 || (half == 0 && (kept & 1) != 0)) ++kept;
  return std::ldexp(static_cast<float>(kept), static_cast<int>(quantum));
}

}  // namespace nocturne
