// Random characters in process: they are the all-Enter dialogue's, the batch continues the
// generator from one character to the next, the identity replies reach their fields, and the
// batch stops when asked to.
#include "flow/random_characters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "console/transcript.h"
#include "flow/creation_flow.h"
#include "sheet/sheet_formats.h"
#include "steps/sex_and_clan.h"
#include "support/harness.h"
#include "support/read_file.h"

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

// The batch draws nothing on a screen and asks no review; its characters are still those of the
// dialogue answered as the all-Enter reply file answers it, on the screen and with Y at every
// review: across many seeds (clan 11 and its derangement among them), and with the clan question
// answered in advance as the dialogue is answered there.
TEST(RandomCharacters, AreTheAllEnterDialoguesCharacters) {
  std::vector<std::string> steps;  // the all-Enter replies up to the last step's review
  std::istringstream lines(
      testing::readFile(std::filesystem::path(NOCTURNE_TEST_DATA) / "full_runs/all_enter.replies"));
  for (std::string line; steps.size() < 200 && std::getline(lines, line);) {
    steps.push_back(line);
    if (line == "Y" && std::count(steps.begin(), steps.end(), "Y") == 8) break;
  }
  ASSERT_EQ(steps[8], "");  // the clan question's reply
  for (const bool clan11 : {false, true}) {
    RandomReplies given;
    if (clan11) given.menus.push_back({clanQuestion().question, "11"});
    for (std::uint32_t seed = 0; seed < 120; ++seed) {
      testing::ScriptedReplies replies;
      for (std::size_t k = 0; k < steps.size(); ++k)
        replies.add(clan11 && k == 8 ? "11" : steps[k]);
      replies.add("");  // clan 11's derangement
      TranscriptDisplay display([](std::string_view) {});
      Console console(replies, display, false);
      RandomSource random(seed);
      CreationFlow dialogue(console, random);
      dialogue.create();
      const std::vector<Made> batch = make(seed, 1, given);
      ASSERT_EQ(batch.size(), 1u);
      ASSERT_EQ(batch[0].json, formatCharacter(dialogue.character(), SheetFormat::json, seed))
          << "seed " << seed << (clan11 ? " with clan 11" : "");
    }
  }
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
