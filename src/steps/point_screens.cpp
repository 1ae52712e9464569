/*
 * Ranks three groups and then runs one screen per point. The ranks arrive raw from askRanks, and
 * separateGroups has to move them apart before allocateRanks uses them, since allocateRanks itself
 * accepts the same group twice. What a screen shows and changes is left to the caller's
 * showScreen.
 */
#include "steps/point_screens.h"

#include "console/menu_layout.h"
#include "steps/menu_choice.h"

namespace nocturne {
namespace {

constexpr std::string_view kRankRandom = "0 = Random";

}  // namespace

void printPointsLeft(Console& console, const PointsPrompt& prompt, float pointsLeft) {
  console.printText(prompt.before);
  console.printNumber(pointsLeft);
  console.printLine(prompt.after);
}

float askPick(Console& console, RandomSource& random, int choices) {
  return pickOrRandom(random, console.askNumber(""), choices);
}

void askRanks(Console& console, const Ranking& ranking, const std::array<float*, 3>& ranks) {
  console.clearScreen();
  showMenu(console, rowMenu(ranking.groups, kRankRandom));
  // An answer of 0 is stored as it is; the draw happens in separateGroups.
  for (std::size_t rank = 0; rank < ranks.size(); ++rank)
    *ranks[rank] = console.askNumber(ranking.questions[rank]);
}

void allocateRanks(const Ranking& ranking, const std::array<float, 3>& groups,
                   const std::function<void(std::size_t group, float pool)>& showScreen) {
  constexpr std::size_t kGroups = 3;
  for (std::size_t rank = 0; rank < groups.size(); ++rank) {
    const auto group = menuIndex(groups[rank], kGroups);
    if (!group) continue;
    // The pool includes the point about to be spent: 7 points give calls with 7 down to 1.
    for (int pool = ranking.points[rank]; pool > 0; --pool)
      showScreen(*group, static_cast<float>(pool));
  }
}

void separateGroups(RandomSource& random, float& primary, float& secondary, float& tertiary) {
  constexpr int kGroupCount = 3;
  // The rank under test moves on a clash with either other rank as they stand now, wrapping
  // from above 3 back to 1; two tests give every rank a chance to clear both others.
  const auto separate = [&](float& rank, const float& first, const float& second) {
    rank = pickOrRandom(random, rank, kGroupCount);
    for (int test = 0; test < 2; ++test) {
      if (rank == first || rank == second) {
        rank += 1;
        if (rank > kGroupCount) rank = 1;
      }
    }
  };
  // Later calls see earlier moves: from 1, 1, 1 primary becomes 2, then secondary steps past 2 to
  // 3, and tertiary keeps 1.
  separate(primary, secondary, tertiary);
  separate(secondary, tertiary, primary);
  separate(tertiary, primary, secondary);
}

}  // namespace nocturne
