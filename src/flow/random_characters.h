// Whole random characters without a dialogue: the real steps, answered as by a user who
// presses Enter at every question and Y at every review, so that every menu draws from the
// generator in the steps' own order and clan 11 gets its drawn derangement. Replies given in
// advance are typed at their questions instead, and the random picks go on from there.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/random_source.h"
#include "record/character.h"

namespace nocturne {

// Replies to the six identity questions in question order (code page 437, as the dialogue reads
// them); a question without one gets an empty reply and its field a row of underscores.
using IdentityReplies = std::array<std::optional<std::string>, 6>;

// A reply given in advance to the menu question that shows this text before its "? " (a
// MenuQuestion's); the other menus get Enter, a random pick.
struct FixedReply {
  std::string_view question;
  std::string reply;
};

struct RandomReplies {
  IdentityReplies identity;
  std::vector<FixedReply> menus;
};

// Makes count characters one after another from the generator, each continuing where the one
// before stopped; gives each finished character with the state it started from. made returns
// whether to go on.
void makeRandomCharacters(
    RandomSource& random, int count, const RandomReplies& replies,
    const std::function<bool(const Character& character, std::uint32_t seed)>& made);

}  // namespace nocturne
