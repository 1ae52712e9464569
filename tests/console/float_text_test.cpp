#include "console/float_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "support/case_name.h"

namespace nocturne {
namespace {

// The texts both builds must give, written out so that a build without std::to_chars checks
// its fallback against the same digits.
struct ShortestCase {
  float value;
  const char* text;
  friend void PrintTo(const ShortestCase& c, std::ostream* os) { *os << testing::caseName(c.text); }
};

class ShortestText : public ::testing::TestWithParam<ShortestCase> {};

TEST_P(ShortestText, IsTheShortestThatReadsBack) {
  EXPECT_EQ(float_text::shortest(GetParam().value), GetParam().text);
  EXPECT_EQ(float_text::fallback::shortest(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ShortestText,
    ::testing::Values(ShortestCase{0.0f, "0"}, ShortestCase{-0.0f, "-0"}, ShortestCase{3, "3"},
                      ShortestCase{-2.5f, "-2.5"}, ShortestCase{0.1f, "0.1"},
                      ShortestCase{1.0f / 3, "0.33333334"}, ShortestCase{100, "100"},
                      ShortestCase{123456792, "123456792"}, ShortestCase{1e20f, "1e+20"},
                      ShortestCase{1e-5f, "1e-05"}, ShortestCase{0.0001f, "1e-04"},
                      ShortestCase{0.001f, "0.001"}, ShortestCase{1.5e-7f, "1.5e-07"},
                      ShortestCase{16777216, "16777216"},
                      ShortestCase{3.4028235e38f, "3.4028235e+38"}, ShortestCase{1.4e-45f, "1e-45"},
                      ShortestCase{1.17549435e-38f, "1.1754944e-38"},
                      // Beside powers of two, where the nearest text of a length may not read
                      // back but the one above it does.
                      ShortestCase{std::ldexp(1.0f, 90), "1.2379401e+27"},
                      ShortestCase{std::ldexp(1.0f, -100), "7.888609e-31"},
                      ShortestCase{std::numeric_limits<float>::infinity(), "inf"},
                      ShortestCase{-std::numeric_limits<float>::infinity(), "-inf"}),
    ::testing::PrintToStringParamName());

TEST(ScientificText, SixteenDigitsCorrectlyRounded) {
  for (auto* text : {&float_text::scientific, &float_text::fallback::scientific}) {
    EXPECT_EQ(text(0.1f, 15), "1.000000014901161e-01");
    EXPECT_EQ(text(123.456f, 15), "1.234560012817383e+02");
    EXPECT_EQ(text(-2.0f / 3, 15), "-6.666666865348816e-01");
    EXPECT_EQ(text(1e30f, 15), "1.000000015047466e+30");
    EXPECT_EQ(text(0, 15), "0.000000000000000e+00");
    EXPECT_EQ(text(1.4e-45f, 15), "1.401298464324817e-45");
  }
}

TEST(FloatTextRead, ReadsWholeNumbersOnlyAndInRange) {
  for (auto* read : {&float_text::read, &float_text::fallback::read}) {
    float value = 7;
    EXPECT_TRUE(read("2.5", value));
    EXPECT_EQ(value, 2.5f);
    EXPECT_TRUE(read("-0.1", value));
    EXPECT_EQ(value, -0.1f);
    EXPECT_TRUE(read("3e2", value));
    EXPECT_EQ(value, 300);
    value = 7;
    for (const char* refused : {"", "1e50", "-1e50", "2.5x", "x"}) {
      EXPECT_FALSE(read(refused, value)) << refused;
      EXPECT_EQ(value, 7) << refused;
    }
  }
}

#if !defined(_LIBCPP_VERSION) || _LIBCPP_VERSION >= 14000
// Where the library has std::to_chars, the fallback gives its digits on floats of every
// magnitude: random bit patterns, and each power of two with its neighbours.
TEST(FloatTextFallback, GivesTheDigitsOfToChars) {
  std::mt19937 random(20261225);
  std::vector<float> values;
  for (int i = 0; i < 1'000'000; ++i)
    values.push_back(std::bit_cast<float>(std::uint32_t(random())));
  for (int e = -149; e <= 127; ++e) {
    const float power = std::ldexp(1.0f, e);
    values.insert(values.end(), {power, std::nextafter(power, 0.0f),
                                 std::nextafter(power, std::numeric_limits<float>::infinity())});
  }
  for (int i = 0; i <= 100000; ++i) values.push_back(float(i) / 100);
  int wrong = 0;
  for (const float value : values) {
    if (std::isnan(value)) continue;
    char buffer[64];
    const std::string shortest(buffer, std::to_chars(buffer, buffer + 64, value).ptr);
    const std::string scientific(
        buffer,
        std::to_chars(buffer, buffer + 64, double(value), std::chars_format::scientific, 15).ptr);
    if (float_text::fallback::shortest(value) != shortest ||
        float_text::fallback::scientific(value, 15) != scientific) {
      ADD_FAILURE() << "value " << shortest << ": " << float_text::fallback::shortest(value) << ", "
                    << float_text::fallback::scientific(value, 15);
      if (++wrong == 10) break;
    }
  }
}

// Whole numbers take a shortcut past std::to_chars: they get its digits all the same, on both
// sides of where the exponent form becomes the shorter.
TEST(ShortestText, WholeNumbersAsToChars) {
  for (int i = -200000; i <= 200000; i += i > -20000 && i < 20000 ? 1 : 37) {
    for (const float value : {float(i), i == 0 ? -0.0f : float(i) + 0.5f}) {
      char buffer[64];
      ASSERT_EQ(float_text::shortest(value),
                std::string(buffer, std::to_chars(buffer, buffer + 64, value).ptr));
    }
  }
}
#endif

}  // namespace
}  // namespace nocturne
