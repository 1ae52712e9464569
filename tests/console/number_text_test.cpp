#include "console/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "support/case_name.h"

namespace nocturne {
namespace {

struct NumberCase {
  float value;
  const char* text;
  // The case's name, also what GoogleTest prints for it (instead of the object's bytes).
  friend void PrintTo(const NumberCase& c, std::ostream* os) { *os << testing::caseName(c.value); }
};

class NumberTextTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextTest, Text) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(numberText(c.value), c.text) << "value " << c.value;
}

INSTANTIATE_TEST_SUITE_P(Ratings, NumberTextTest,
                         ::testing::Values(NumberCase{0.0f, " 0"}, NumberCase{-0.0f, " 0"},
                                           NumberCase{7, " 7"}, NumberCase{13, " 13"},
                                           NumberCase{-3, "-3"}, NumberCase{-1, "-1"},
                                           NumberCase{100, " 100"}),
                         ::testing::PrintToStringParamName());

INSTANTIATE_TEST_SUITE_P(
    Fractions, NumberTextTest,
    ::testing::Values(NumberCase{2.5f, " 2.5"}, NumberCase{0.5f, " .5"}, NumberCase{-0.25f, "-.25"},
                      NumberCase{0.1f, " .1"}, NumberCase{0.01f, " .01"},
                      NumberCase{123.456f, " 123.456"}, NumberCase{1.0f / 3.0f, " .3333333"},
                      NumberCase{2.0f / 3.0f, " .6666667"}, NumberCase{-2.0f / 3.0f, "-.6666667"}),
    ::testing::PrintToStringParamName());

// Plain notation holds while the digits reach no further than 7 places either side.
INSTANTIATE_TEST_SUITE_P(
    NotationBoundaries, NumberTextTest,
    ::testing::Values(NumberCase{1234567, " 1234567"}, NumberCase{1000000, " 1000000"},
                      NumberCase{1e7f, " 1E+07"}, NumberCase{11000000, " 1.1E+07"},
                      NumberCase{12345678, " 1.234568E+07"}, NumberCase{1.5e8f, " 1.5E+08"},
                      NumberCase{-1.5e8f, "-1.5E+08"}, NumberCase{1e-7f, " .0000001"},
                      NumberCase{1e-5f, " .00001"}, NumberCase{1.5e-7f, " 1.5E-07"},
                      NumberCase{0.0001234567f, " 1.234567E-04"}, NumberCase{1e-8f, " 1E-08"},
                      NumberCase{1e-9f, " 1E-09"}, NumberCase{0.001234567f, " 1.234567E-03"},
                      NumberCase{0.00123f, " .00123"}),
    ::testing::PrintToStringParamName());

// Rounding to 7 digits, half up, carrying into a new leading digit.
INSTANTIATE_TEST_SUITE_P(
    Rounding, NumberTextTest,
    ::testing::Values(NumberCase{1234567.5f, " 1234568"}, NumberCase{1234567.25f, " 1234567"},
                      NumberCase{9999999.5f, " 1E+07"}, NumberCase{999999.96875f, " 1000000"},
                      NumberCase{999999.9375f, " 999999.9"}, NumberCase{16777216, " 1.677722E+07"},
                      NumberCase{0.99999994f, " .9999999"}),
    ::testing::PrintToStringParamName());

INSTANTIATE_TEST_SUITE_P(Extremes, NumberTextTest,
                         ::testing::Values(NumberCase{FLT_MAX, " 3.402823E+38"},
                                           NumberCase{-FLT_MAX, "-3.402823E+38"},
                                           NumberCase{FLT_MIN, " 1.175494E-38"},
                                           NumberCase{FLT_TRUE_MIN, " 1.401298E-45"},
                                           NumberCase{-FLT_TRUE_MIN, "-1.401298E-45"},
                                           NumberCase{1e-40f, " 9.999946E-41"}),
                         ::testing::PrintToStringParamName());

TEST(NumberTextNonFinite, StaysShortAndReadable) {
  EXPECT_EQ(numberText(INFINITY), " INF");
  EXPECT_EQ(numberText(-INFINITY), "-INF");
  EXPECT_EQ(numberText(NAN), " NAN");
}

// The shortcut for whole numbers gives what the general rule gives: every whole number up to
// 2^20 of either sign, then steps across the rest up to the boundary of plain notation, and the
// values just past it and between whole numbers that must take the general rule.
TEST(NumberTextWholeNumbers, SameAsTheGeneralRule) {
  const auto same = [](float value) {
    ASSERT_EQ(numberText(value), generalNumberText(value)) << "value " << value;
  };
  for (int n = 0; n <= 1 << 20; ++n) {
    same(static_cast<float>(n));
    same(-static_cast<float>(n));
  }
  for (int n = 1 << 20; n < 10000000; n += 997) same(static_cast<float>(n));
  for (float near : {9999999.0f, 1e7f, 16777216.0f, 0.5f, 1.5f, 9999998.5f, 1e-45f}) {
    same(near);
    same(-near);
    same(std::nextafter(near, 0.0f));
    same(std::nextafter(near, 2e7f));
  }
}

}  // namespace
}  // namespace nocturne
