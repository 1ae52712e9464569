// What the point screens share: the line with the points still to spend, the pick that answers it;
// and, for Attributes and Abilities, ranking three groups and giving each rank its screens.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>

#include "console/console.h"
#include "console/random_source.h"

namespace nocturne {

// The texts around the points still to spend, as in "<before> 7 <after>".
struct PointsPrompt {
  std::string_view before;
  std::string_view after;
};
void printPointsLeft(Console& console, const PointsPrompt& prompt, float pointsLeft);

// The answer of one point screen ("? " only); 0 becomes a random choice from 1 to choices.
float askPick(Console& console, RandomSource& random, int choices);

// Three groups ranked primary, secondary and tertiary; each rank brings its points.
struct Ranking {
  std::array<std::string_view, 3> groups;  // the menu of the groups, on one row above the questions
  std::array<std::string_view, 3> questions;
  std::array<int, 3> points;
};

// clearScreen, the groups' menu, then the three questions into the rank fields, in rank order.
void askRanks(Console& console, const Ranking& ranking, const std::array<float*, 3>& ranks);

// Turns the three rank answers into three group numbers in place: each rank in turn moves off
// the other two, a rank answered 0 being drawn at random first.
void separateGroups(RandomSource& random, float& primary, float& secondary, float& tertiary);

// For each rank in order whose group is exactly 1, 2 or 3, as many point screens as its points,
// whatever the answers; showScreen gets the group's index and the points the rank has left.
// A rank with any other group gets no screen and its points are lost.
void allocateRanks(const Ranking& ranking, const std::array<float, 3>& groups,
                   const std::function<void(std::size_t group, float pool)>& showScreen);

}  // namespace nocturne
