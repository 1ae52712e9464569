/*
 * Checks how typed replies become values: convertTextReply gives a string or nothing,
 * convertNumberReply a status together with a float. The first half is tables of replies, each run
 * through one parameterized test for accepted text, for read numbers or for rejected numbers. The
 * second half generates its input: number replies are compared bit for bit with strtof, and random
 * bytes go through both conversions to check what holds for whatever is typed. The generators have
 * fixed seeds, so a failing case comes back on the next run.
 */
#include "console/reply_conversion.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace nocturne {
namespace {

using Status = NumberReply::Status;

// ---- text replies

struct TextCase {
  // Also the source of the case's name. GoogleTest wants names to be distinct within a suite, so
  // the same reply cannot be listed twice in one.
  std::string reply;
  std::optional<std::string> text;  // nothing: rejected
  // The case's name, also what GoogleTest prints for it (instead of the object's bytes).
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << testing::caseName(c.reply); }
};

class TextReplyTest : public ::testing::TestWithParam<TextCase> {};

// The comparison is between optionals, so a rejected reply differs from one accepted as empty
// text: "," must give nothing, while a reply of four blanks must give "".
TEST_P(TextReplyTest, Converts) {
  EXPECT_EQ(convertTextReply(GetParam().reply), GetParam().text)
      << "reply [" << GetParam().reply << "]";
}

// Without quotes, blanks at both ends go, and leading tabs and line feeds too, but a trailing tab
// stays. In quotes everything is kept, and a missing closing quote takes the rest of the reply
// with its last blank. A quote that is not the first character is plain text, as in it"s. The
// explicit length 3 keeps the zero byte from ending the string early.
INSTANTIATE_TEST_SUITE_P(
    Accepted, TextReplyTest,
    ::testing::Values(TextCase{"  John Smith  ", "John Smith"}, TextCase{"y", "y"},
                      TextCase{"Yes", "Yes"}, TextCase{"", ""}, TextCase{"    ", ""},
                      TextCase{"\"Smith, John\"", "Smith, John"},
                      TextCase{"  \"Smith, John\"   ", "Smith, John"}, TextCase{"\"\"", ""},
                      TextCase{"\"  padded  \"", "  padded  "},
                      TextCase{"\"no closing quote, here ", "no closing quote, here "},
                      TextCase{"\t\n word", "word"}, TextCase{"a\tb\t", "a\tb\t"},
                      TextCase{"it\"s", "it\"s"},
                      TextCase{std::string("a\0b", 3), std::string("a\0b", 3)}),
    ::testing::PrintToStringParamName());

// A comma outside quotes rejects the whole reply, wherever it stands. After a closing quote only
// blanks may follow: "abc" with a tab behind it is refused, and so is a doubled quote, which is
// not read as an escaped one.
INSTANTIATE_TEST_SUITE_P(
    Rejected, TextReplyTest,
    ::testing::Values(TextCase{"Smith, John", std::nullopt}, TextCase{"abc,", std::nullopt},
                      TextCase{",", std::nullopt}, TextCase{"  ,abc", std::nullopt},
                      TextCase{"\"abc\"x", std::nullopt}, TextCase{"\"abc\" ,", std::nullopt},
                      TextCase{"\"a\"\"b\"", std::nullopt}, TextCase{"\"abc\"\t", std::nullopt}),
    ::testing::PrintToStringParamName());

// ---- number replies

struct NumberCase {
  std::string reply;
  float value;
  // The case's name, also what GoogleTest prints for it (instead of the object's bytes).
  friend void PrintTo(const NumberCase& c, std::ostream* os) { *os << testing::caseName(c.reply); }
};

class NumberReplyTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberReplyTest, Reads) {
  const NumberReply r = convertNumberReply(GetParam().reply);
  // Stops the case here if the reply was not read, since the value would then say nothing about
  // the rounding.
  ASSERT_EQ(r.status, Status::ok) << "reply [" << GetParam().reply << "]";
  // Bitwise, so a wrong rounding by one unit or a negative zero shows.
  std::uint32_t got, want;
  // Copying the bytes is the defined way to see a float's bits; reading it through an integer
  // pointer would break the aliasing rules.
  std::memcpy(&got, &r.value, 4);
  std::memcpy(&want, &GetParam().value, 4);
  EXPECT_EQ(got, want) << "reply [" << GetParam().reply << "] gave " << r.value << ", expected "
                       << GetParam().value;
}

// D counts as an exponent letter like E, so 1d2 is 100. One closing !, #, % or & is accepted and
// leaves the value alone, even %, & or # after a fraction or exponent such as 1.5e3#.
INSTANTIATE_TEST_SUITE_P(
    PlainNumbers, NumberReplyTest,
    ::testing::Values(NumberCase{"3", 3}, NumberCase{"  3  ", 3}, NumberCase{"2.5", 2.5f},
                      NumberCase{"1e1", 10}, NumberCase{"+7", 7}, NumberCase{"-3", -3},
                      NumberCase{".5", 0.5f}, NumberCase{"5.", 5}, NumberCase{"007", 7},
                      NumberCase{"0.1", 0.1f}, NumberCase{"-0.25", -0.25f}, NumberCase{"1E+2", 100},
                      NumberCase{"1e-1", 0.1f}, NumberCase{"1d2", 100}, NumberCase{"1D-1", 0.1f},
                      NumberCase{"1.5e3", 1500}, NumberCase{"3!", 3}, NumberCase{"3#", 3},
                      NumberCase{"3%", 3}, NumberCase{"3&", 3}, NumberCase{"1.5e3#", 1500}),
    ::testing::PrintToStringParamName());

// Blanks, tabs, line feeds and carriage returns count for nothing, even inside the number.
INSTANTIATE_TEST_SUITE_P(IgnoredCharacters, NumberReplyTest,
                         ::testing::Values(NumberCase{"1 2", 12}, NumberCase{"1 0", 10},
                                           NumberCase{"- 5", -5}, NumberCase{"\t1\n2\r", 12},
                                           NumberCase{"1 . 5 e 1", 15}, NumberCase{"& h 1 f", 31}),
                         ::testing::PrintToStringParamName());

// An exponent without digits before it is still 0, and one without digits of its own counts as 0,
// so 1e- is 1. The expected 0 is positive zero and the test compares bits, so -0 and -.e-3 must
// lose their sign.
INSTANTIATE_TEST_SUITE_P(
    NoDigitsGiveZero, NumberReplyTest,
    ::testing::Values(NumberCase{"", 0}, NumberCase{"   ", 0}, NumberCase{".", 0},
                      NumberCase{"+", 0}, NumberCase{"-", 0}, NumberCase{"E", 0},
                      NumberCase{"e5", 0}, NumberCase{"-.e-3", 0}, NumberCase{"-0", 0},
                      NumberCase{"-0.000", 0}, NumberCase{"0e99999", 0}, NumberCase{"!", 0},
                      NumberCase{"&", 0}, NumberCase{"&H", 0}, NumberCase{"&O", 0},
                      NumberCase{"1e", 1}, NumberCase{"1e-", 1}, NumberCase{"1E+", 1}),
    ::testing::PrintToStringParamName());

// &H starts hexadecimal; &O or & alone starts octal, so &17 is 8 + 7 = 15. Values do not wrap at
// 16 or 32 bits: &HFFFF is 65535, not -1, and &HFFFFFFFF, 2^32 - 1, rounds to 2^32. Leading zeros
// must not use up the range: thirty of them before a 1 still give 1.
INSTANTIATE_TEST_SUITE_P(
    HexAndOctal, NumberReplyTest,
    ::testing::Values(NumberCase{"&H10", 16}, NumberCase{"&hff", 255}, NumberCase{"&HFFFF", 65535},
                      NumberCase{"&O17", 15}, NumberCase{"&o17", 15}, NumberCase{"&17", 15},
                      NumberCase{"-&H10", -16}, NumberCase{"&H10&", 16},
                      NumberCase{"&HFFFFFFFF", 4294967296.0f},
                      NumberCase{"&H" + std::string(30, '0') + "1", 1},
                      NumberCase{"&H1" + std::string(31, '0'), 0x1p124f},
                      // 2^24 + 1 is halfway: to even; a far 1 digit tips it up.
                      NumberCase{"&H1000001", 16777216},
                      NumberCase{"&H1000001" + std::string(20, '0') + "1", 0x1000002p84f},
                      NumberCase{"&O1" + std::string(42, '0'), 0x1p126f}),
    ::testing::PrintToStringParamName());

// Rounded once, to the nearest single, from the exact decimal value.
INSTANTIATE_TEST_SUITE_P(
    Rounding, NumberReplyTest,
    ::testing::Values(NumberCase{"16777217", 16777216}, NumberCase{"16777219", 16777220},
                      NumberCase{"1.000000059604644775390625", 1.0f},  // halfway: to even
                      NumberCase{"1.0000000596046447753906251", 1.00000012f},
                      NumberCase{"1.000000059604644775390625" + std::string(150, '0') + "1",
                                 1.00000012f},
                      NumberCase{"1.00000005960464477539062499", 1.0f},
                      NumberCase{"1" + std::string(200, '0') + "e-200", 1},
                      NumberCase{"0." + std::string(200, '0') + "1e201", 1},
                      NumberCase{"3.4028235e38", FLT_MAX}, NumberCase{"-3.4028235e38", -FLT_MAX},
                      NumberCase{"1.17549435e-38", FLT_MIN}, NumberCase{"1e-45", FLT_TRUE_MIN},
                      NumberCase{"1e-46", 0}, NumberCase{"-1e-46", 0}, NumberCase{"1e-999999", 0},
                      NumberCase{"1e-99999999999999999999999", 0}),
    ::testing::PrintToStringParamName());

// The reading is checked against the C library's strtof, correctly rounded on the systems the
// tests run on, on decimals that are hard to round: the midpoint between two neighbouring
// floats, normal and denormal, and the doubles just above and below it, written out exactly;
// and on short random decimals over the whole range, overflow included.
std::uint32_t bitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return bits;
}

// Pass only text without a minus sign: strtof gives negative zero for "-0", where the conversion
// gives positive zero, and the bits would differ.
void expectAsStrtof(const std::string& text) {
  const float expected = std::strtof(text.c_str(), nullptr);
  const NumberReply r = convertNumberReply(text);
  // strtof reports a value too large as infinity; the conversion must report it as a status
  // instead.
  if (std::isinf(expected)) {
    EXPECT_EQ(r.status, Status::overflow) << text;
  } else {
    ASSERT_EQ(r.status, Status::ok) << text;
    EXPECT_EQ(bitsOf(r.value), bitsOf(expected)) << text << " gave " << r.value;
  }
}

TEST(NumberReplyRounding, MatchesStrtofAtHalfwayPoints) {
  std::mt19937 random(2026);
  // Room for the longest text written below: one digit, the point, 1100 digits and an exponent of
  // at most five characters, 1107 in all, plus the terminating zero.
  std::vector<char> text(1200);
  for (int i = 0; i < 3000; ++i) {
    float low;
    // The sign bit stays clear, so the value is never negative; zero and denormals are within the
    // range.
    const std::uint32_t bits = random() % 0x7f7fffffu;  // below FLT_MAX, so the next is finite
    std::memcpy(&low, &bits, 4);
    // Computed in double, where the sum and the half of two neighbouring floats are exact. In
    // float the midpoint would itself be rounded to one of them.
    const double midpoint =
        (static_cast<double>(low) + static_cast<double>(std::nextafter(low, INFINITY))) / 2;
    // The midpoint must go to the even neighbour, and the doubles beside it to the nearer one,
    // though they differ from it only far down in the digits.
    for (const double value : {std::nextafter(midpoint, 0.0), midpoint,
                               std::nextafter(midpoint, static_cast<double>(INFINITY))}) {
      std::snprintf(text.data(), text.size(), "%.1100e", value);  // every digit, exactly
      expectAsStrtof(text.data());
    }
  }
}

TEST(NumberReplyRounding, MatchesStrtofOnShortDecimals) {
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    // One to 20 digits, leading zeros included.
    std::string text(1 + random() % 20, '0');
    for (char& c : text) c = static_cast<char>('0' + random() % 10);
    text += 'e';
    // Exponents from -70 to 39, enough to reach both zero and overflow. The cast comes before the
    // subtraction because the generator's type is unsigned and would wrap below 70.
    text += std::to_string(static_cast<int>(random() % 110) - 70);
    expectAsStrtof(text);
  }
}

// Whole numbers either side of 10^7, the largest the conversion reads without its long
// division, with leading zeros and with their trailing zeros as an exponent.
TEST(NumberReplyRounding, MatchesStrtofOnWholeNumbers) {
  // Each number up to 100000, then steps of 7919 to just under 20000000, which crosses 10^7 and
  // also 2^24, where whole numbers begin to need rounding.
  for (int n = 0; n < 20000000; n += n < 100000 ? 1 : 7919) expectAsStrtof(std::to_string(n));
  for (const char* text : {"9999999", "10000000", "16777217", "0009999999", "12e5", "1e6", "1e7",
                           "9999999e0", "999999e1", "5e6", "05e06", "1e15"})
    expectAsStrtof(text);
}

struct RejectedCase {
  std::string reply;
  Status status;
  // The case's name, also what GoogleTest prints for it (instead of the object's bytes).
  friend void PrintTo(const RejectedCase& c, std::ostream* os) {
    *os << testing::caseName(c.reply);
  }
};

// Separate from NumberReplyTest because that test demands the status ok of each of its cases.
class RejectedNumberTest : public ::testing::TestWithParam<RejectedCase> {};

TEST_P(RejectedNumberTest, Fails) {
  EXPECT_EQ(convertNumberReply(GetParam().reply).status, GetParam().status)
      << "reply [" << GetParam().reply << "]";
}

// One sign at most, in front; one point; a whole exponent; one closing type character with nothing
// after it. A digit must fit its base, so &8 fails as octal. Blanks are skipped but a zero byte is
// not, and the explicit length 2 is what gets it into the reply.
INSTANTIATE_TEST_SUITE_P(
    Invalid, RejectedNumberTest,
    ::testing::Values(RejectedCase{"3x", Status::invalid}, RejectedCase{"three", Status::invalid},
                      RejectedCase{"1,2", Status::invalid}, RejectedCase{"1.2.3", Status::invalid},
                      RejectedCase{"1e5e5", Status::invalid},
                      RejectedCase{"1e2.5", Status::invalid}, RejectedCase{"--5", Status::invalid},
                      RejectedCase{"+-5", Status::invalid}, RejectedCase{"5-", Status::invalid},
                      RejectedCase{"1!!", Status::invalid}, RejectedCase{"1!2", Status::invalid},
                      RejectedCase{"&H1G", Status::invalid}, RejectedCase{"&8", Status::invalid},
                      RejectedCase{"&O8", Status::invalid}, RejectedCase{"&H1.5", Status::invalid},
                      RejectedCase{"1 2 x", Status::invalid}, RejectedCase{"\xff", Status::invalid},
                      RejectedCase{std::string("1\0", 2), Status::invalid}),
    ::testing::PrintToStringParamName());

// &H1 with 32 zeros is 2^128, the first power of two beyond a float. The exponent of 23 nines fits
// no 64-bit integer, yet must not wrap into a small one. The last case fixes the order of the
// checks: a malformed reply is invalid even when its number would overflow.
INSTANTIATE_TEST_SUITE_P(
    Overflow, RejectedNumberTest,
    ::testing::Values(RejectedCase{"1e39", Status::overflow},
                      RejectedCase{"-1e39", Status::overflow},
                      RejectedCase{"3.4028236e38", Status::overflow},  // past the halfway point
                      RejectedCase{"1e999999", Status::overflow},
                      RejectedCase{"1e99999999999999999999999", Status::overflow},
                      RejectedCase{"1" + std::string(300, '0'), Status::overflow},
                      RejectedCase{"&H1" + std::string(32, '0'), Status::overflow},
                      RejectedCase{"&H" + std::string(300, 'F'), Status::overflow},
                      RejectedCase{"1e39x", Status::invalid}),
    ::testing::PrintToStringParamName());

// Any bytes at all: a status and, when read, a finite value; never a crash.
TEST(NumberReplyAnyBytes, AlwaysAnsweredSafely) {
  std::mt19937 random(12345);
  // Characters that occur in numbers and quoted text, used on odd rounds to get deeper into the
  // parsing; even rounds take arbitrary bytes.
  const std::string alphabet = "0123456789.+-eEdDhHoO&!#%, \t\r\nx\"";
  for (int i = 0; i < 20000; ++i) {
    // From 0 to 39 characters, so the empty reply comes up too.
    std::string reply(random() % 40, ' ');
    for (char& c : reply) {
      c = (i % 2) ? alphabet[random() % alphabet.size()] : static_cast<char>(random() % 256);
    }
    const NumberReply r = convertNumberReply(reply);
    if (r.status == Status::ok) {
      EXPECT_TRUE(std::isfinite(r.value)) << "reply [" << reply << "]";
    } else {
      // A caller that gets any other status finds 0 as the value, not a partly read number.
      EXPECT_EQ(r.value, 0);
    }
    // Converting text only ever removes characters, so the result cannot be longer than the reply.
    const auto text = convertTextReply(reply);
    if (text) {
      EXPECT_LE(text->size(), reply.size());
    }
  }
}

}  // namespace
}  // namespace nocturne
