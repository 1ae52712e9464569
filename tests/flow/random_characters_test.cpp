// Random characters in process: the batch continues the generator from one character to the
// next, the identity replies reach their fields, and the batch stops when asked to.
#include "flow/random_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet/sheet_formats.h"

namespace nocturne {
namespace {

struct Made {
  std::string json;
  std::uint32_t seed;
};

std::vector<Made> make(std::uint32_t seed, int count, const RandomReplies& identity = {}) {
  RandomSource random(seed);
  std::vector<Made> made;
  makeRandomCharacters(random, count, identity, [&](const Character& c, std::uint32_t start) {
    made.push_back({formatCharacter(c, SheetFormat::json, start), start});
    return true;
  });
  return made;
}

TEST(RandomCharacters, EachStartsWhereTheOneBeforeStopped) {
  // Seed 2 draws clan 11 first, so the derangement's draw is part of what the next continues.
  const std::vector<Made> batch = make(2, 3);
  ASSERT_EQ(batch.size(), 3u);
  EXPECT_EQ(batch[0].seed, 2u);
  EXPECT_NE(batch[0].json.find(R"("clan":{"number":11,)"), std::string::npos);
  for (const Made& one : batch) {
    const std::vector<Made> alone = make(one.seed, 1);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].json, one.json);
  }
  EXPECT_NE(batch[1].seed, batch[2].seed);
}

TEST(RandomCharacters, IdentityRepliesFillTheirFieldsAndDrawNothing) {
  IdentityReplies identity;
  identity[0] = "Ann";
  identity[5] = "\"300, or so\"";
  const std::vector<Made> named = make(327680, 1, {identity, {}});
  const std::vector<Made> plain = make(327680, 1);
  ASSERT_EQ(named.size(), 1u);
  EXPECT_NE(named[0].json.find(R"("name":"Ann","player":"",)"), std::string::npos);
  EXPECT_NE(named[0].json.find(R"("age":"300, or so","sex":)"), std::string::npos);
  // Past the identity the two characters are the same.
  const auto rest = [](const std::string& json) {
    const auto from = json.find("\"sex\"");
    return json.substr(from, json.find("\"identity\"") - from);
  };
  EXPECT_EQ(rest(named[0].json), rest(plain[0].json));
}

TEST(RandomCharacters, StopWhenTheCallerSaysSo) {
  RandomSource random;
  int calls = 0;
  makeRandomCharacters(random, 5, {}, [&](const Character&, std::uint32_t) { return ++calls < 2; });
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace nocturne
