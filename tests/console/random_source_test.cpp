#include "console/random_source.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace nocturne {
namespace {

constexpr std::array<int, 7> kMenuSizes = {2, 3, 8, 10, 18, 24, 30};

struct Draw {
  std::uint32_t state;
  std::array<float, 7> picks;  // for the menu sizes above
};

// The first five draws of every run.
constexpr std::array<Draw, 5> kFirstDraws = {{
    {11837123, {2, 3, 6, 8, 13, 17, 22}},
    {8949370, {2, 2, 5, 6, 10, 13, 17}},
    {9722709, {2, 2, 5, 6, 11, 14, 18}},
    {4858052, {1, 1, 3, 3, 6, 7, 9}},
    {5065847, {1, 1, 3, 4, 6, 8, 10}},
}};

TEST(RandomSource, FirstDrawsGiveTheKnownStatesAndPicks) {
  RandomSource values;
  for (const Draw& draw : kFirstDraws)
    EXPECT_EQ(values.nextValue(), static_cast<float>(draw.state) / 16777216.0f);

  for (std::size_t size = 0; size < kMenuSizes.size(); ++size) {
    RandomSource random;  // every generator starts from the same state
    for (std::size_t d = 0; d < kFirstDraws.size(); ++d)
      EXPECT_EQ(pickOrRandom(random, 0, kMenuSizes[size]), kFirstDraws[d].picks[size])
          << "draw " << d + 1 << ", n = " << kMenuSizes[size];
  }
}

TEST(RandomSource, OnlyAnAnswerOfZeroDraws) {
  RandomSource random;
  for (float answer : {0.5f, -1.0f, 1.0f, 31.0f, NAN}) {
    const float kept = pickOrRandom(random, answer, 18);
    if (std::isnan(answer)) {
      EXPECT_TRUE(std::isnan(kept));
    } else {
      EXPECT_EQ(kept, answer);
    }
  }
  // Nothing was drawn: the next 0 still gets the first draw; negative zero counts as 0.
  EXPECT_EQ(pickOrRandom(random, -0.0f, 18), 13);
  EXPECT_EQ(pickOrRandom(random, 0, 18), 10);
}

}  // namespace
}  // namespace nocturne
