#include "console/reply_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "console/exact_decimal.h"

namespace nocturne {

namespace {

using Status = NumberReply::Status;

// Text replies
// ------------

bool isBlank(char c) {
  return c == ' ';
}

bool onlyBlanksFrom(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (!isBlank(text[i])) return false;
  }
  return true;
}

// Number replies
// --------------

// Characters a number reply may contain anywhere without effect.
bool isIgnored(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isTypeMark(char c) {
  return c == '!' || c == '#' || c == '%' || c == '&';
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

int digitValue(char c) {
  c = upper(c);
  if (isDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// Reads the characters of a number one by one, the ignored ones already left out.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) { skip(); }
  bool atEnd() const { return pos_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  void next() {
    ++pos_;
    skip();
  }
  bool take(char c) {
    if (atEnd() || upper(peek()) != c) return false;
    next();
    return true;
  }

 private:
  void skip() {
    while (pos_ < text_.size() && isIgnored(text_[pos_])) ++pos_;
  }
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Enough significant decimal digits to decide the rounding of any decimal to single precision
// (a halfway point between two singles has at most 112 of them); the digits beyond are only
// remembered as "something nonzero follows".
constexpr std::size_t kKeptDigits = 120;
// Decimal exponents beyond these give overflow or zero whatever the digits; clamping the
// exponent there keeps the arithmetic in range for any length of input.
constexpr long long kExponentClamp = 100000;

NumberReply finish(float magnitude, bool negative) {
  if (std::isinf(magnitude)) return {Status::overflow, 0};
  if (magnitude == 0) return {Status::ok, 0};  // "-0" is plain 0
  return {Status::ok, negative ? -magnitude : magnitude};
}

// &H, &O and & followed by octal digits: a whole number, any count of digits. Exact: the
// first 60 bits are kept, later digits only move the binary point and set a sticky bit, so
// the single conversion rounds as the exact value would.
float wholeNumber(Cursor& in, int bitsPerDigit) {
  const int base = 1 << bitsPerDigit;
  std::uint64_t kept = 0;
  int shift = 0;
  bool sticky = false;
  while (digitValue(in.peek()) < base) {
    const int digit = digitValue(in.peek());
    in.next();
    if (kept < (std::uint64_t{1} << 60)) {
      kept = kept << bitsPerDigit | static_cast<std::uint64_t>(digit);
    } else {
      sticky = sticky || digit != 0;
      if (shift < 1000) shift += bitsPerDigit;  // already far beyond the single range
    }
  }
  if (sticky) kept |= 1;
  return std::ldexp(static_cast<float>(kept), shift);
}

// Decimal digits with an optional point and exponent. Leading zeros are dropped; the value is
// 0.S x 10^point, S the significant digits.
float decimalNumber(Cursor& in) {
  std::string significant;
  bool dropped = false;  // nonzero digits beyond kKeptDigits
  long long point = 0;
  bool seenPoint = false;
  for (;;) {
    const char c = in.peek();
    if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else if (isDigit(c)) {
      if (significant.empty() && c == '0') {
        if (seenPoint) --point;
      } else {
        if (!seenPoint) ++point;
        if (significant.size() < kKeptDigits) {
          significant += c;
        } else {
          dropped = dropped || c != '0';
        }
      }
    } else {
      break;
    }
    in.next();
  }

  long long exponent = 0;
  if (in.take('E') || in.take('D')) {
    bool negative = false;
    if (in.peek() == '+' || in.peek() == '-') {
      negative = in.peek() == '-';
      in.next();
    }
    // Missing exponent digits read as exponent 0: "1e" is 1.
    while (isDigit(in.peek())) {
      exponent = std::min(exponent * 10 + (in.peek() - '0'), kExponentClamp);
      in.next();
    }
    if (negative) exponent = -exponent;
  }
  if (significant.empty()) return 0;  // ".", "+", "E5", "000" all give 0

  point = std::clamp(point, -kExponentClamp, kExponentClamp);
  if (dropped) significant += '1';
  return exactDecimalToFloat(significant,
                             point + exponent - static_cast<long long>(significant.size()));
}

}  // namespace

std::optional<std::string> convertTextReply(std::string_view reply) {
  std::size_t start = 0;
  while (start < reply.size() &&
         (reply[start] == ' ' || reply[start] == '\t' || reply[start] == '\n')) {
    ++start;
  }
  if (start < reply.size() && reply[start] == '"') {
    const std::size_t close = reply.find('"', start + 1);
    if (close == std::string_view::npos) return std::string(reply.substr(start + 1));
    if (!onlyBlanksFrom(reply, close + 1)) return std::nullopt;
    return std::string(reply.substr(start + 1, close - start - 1));
  }
  const std::size_t comma = reply.find(',', start);
  if (comma != std::string_view::npos) return std::nullopt;  // a second item is not a text
  std::size_t end = reply.size();
  while (end > start && isBlank(reply[end - 1])) --end;
  return std::string(reply.substr(start, end - start));
}

// Grammar, with blanks, tabs, line feeds and carriage returns ignored anywhere:
//   [+|-] ( &H hex | &O octal | & octal | digits [. digits] [(E|D) [+|-] digits] ) [! # % &]
// Decided beyond the plain rules:
// - No digits at all gives 0, also after &, &H and &O ("&H" is 0, like "." or "E").
// - Exponent digits may be missing: "1e" and "1e-" are 1.
// - Any length of digits and any exponent are read: only the first 120 significant digits
//   count exactly, the rest only as "nonzero follows" (enough for correct rounding); huge
//   exponents give overflow (1e999999) or 0 (1e-999999).
// - A value that rounds to infinity in single precision is overflow; one below half the
//   smallest denormal is 0.
// - &H and &O numbers are non-negative whole numbers of any size, overflow beyond the single
//   range; a sign in front applies to them as to decimals.
// - "-0" and other zeros are +0.
NumberReply convertNumberReply(std::string_view reply) {
  Cursor in(reply);
  bool negative = false;
  if (in.peek() == '+' || in.peek() == '-') {
    negative = in.peek() == '-';
    in.next();
  }
  float magnitude = 0;
  if (in.take('&')) {
    if (in.take('H')) {
      magnitude = wholeNumber(in, 4);
    } else {
      in.take('O');
      magnitude = wholeNumber(in, 3);
    }
  } else {
    magnitude = decimalNumber(in);
  }
  if (isTypeMark(in.peek())) in.next();
  if (!in.atEnd()) return {Status::invalid, 0};
  return finish(magnitude, negative);
}

}  // namespace nocturne
