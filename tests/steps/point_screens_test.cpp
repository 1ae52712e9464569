#include "steps/point_screens.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/random_source.h"
#include "support/case_name.h"

namespace nocturne::testing {
namespace {

struct GroupsCase {
  std::array<float, 3> answers;
  int drawsBefore;  // values taken from the generator first, to steer a random rank
  std::array<float, 3> groups;
  int draws;  // values separateGroups takes
  // The answers and the draws before them; also what GoogleTest prints for the case.
  friend void PrintTo(const GroupsCase& c, std::ostream* os) {
    for (const float answer : c.answers) *os << caseName(answer) << '_';
    *os << "after" << c.drawsBefore;
  }
};

class SeparateGroups : public ::testing::TestWithParam<GroupsCase> {};

TEST_P(SeparateGroups, MovesEachRankInTurnOffTheOthers) {
  const GroupsCase& c = GetParam();
  RandomSource random, reference;
  for (int i = 0; i < c.drawsBefore; ++i) random.nextValue(), reference.nextValue();
  auto [primary, secondary, tertiary] = c.answers;
  separateGroups(random, primary, secondary, tertiary);
  EXPECT_EQ(primary, c.groups[0]);
  EXPECT_EQ(secondary, c.groups[1]);
  EXPECT_EQ(tertiary, c.groups[2]);
  for (int i = 0; i < c.draws; ++i) reference.nextValue();
  EXPECT_EQ(random.nextValue(), reference.nextValue()) << "draws taken";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SeparateGroups,
    ::testing::Values(
        GroupsCase{{1, 1, 1}, 0, {2, 3, 1}, 0}, GroupsCase{{1, 2, 1}, 0, {3, 2, 1}, 0},
        GroupsCase{{1, 1, 2}, 0, {3, 1, 2}, 0}, GroupsCase{{2, 1, 1}, 0, {2, 3, 1}, 0},
        GroupsCase{{3, 3, 3}, 0, {1, 2, 3}, 0}, GroupsCase{{2, 2, 2}, 0, {3, 1, 2}, 0},
        GroupsCase{{4, 4, 4}, 0, {1, 2, 4}, 0}, GroupsCase{{5, 1, 1}, 0, {5, 2, 1}, 0},
        // The tertiary draw is 3 (the first value) and clashes with nothing.
        GroupsCase{{3.5f, 3.5f, 0}, 0, {1, 3.5f, 3}, 1},
        // The second value gives the tertiary 2; the primary passes through 0.
        GroupsCase{{-1, -1, 0}, 1, {1, -1, 2}, 1},
        // Draws 3, 2, 2: the tertiary clashes twice and wraps to 1.
        GroupsCase{{0, 0, 0}, 0, {3, 2, 1}, 3}),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace nocturne::testing
