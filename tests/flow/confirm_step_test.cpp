/*
 * Feeds confirmStep scripted replies and counts, in a shared counter, how often it runs the pass
 * it is given.
 */
#include "flow/confirm_step.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace nocturne {
namespace {

int passes = 0;
void countingPass(Console& console, RandomSource&, Character&) {
  ++passes;
  console.printLine("pass");
}

TEST(ConfirmStep, RepeatsThePassUntilTheReplyIsYOrLowerCaseY) {
  const struct {
    std::initializer_list<std::string_view> replies;
    int passes;
  } cases[] = {
      {{"Y"}, 1}, {{"y"}, 1}, {{"yes", "N", "", "n", "y"}, 5}, {{" Y "}, 1}, {{"\"Y\""}, 1}};
  for (const auto& c : cases) {
    testing::Harness<> h;
    h.input.add(c.replies);
    // The counter outlives a case, so each case starts it from zero.
    passes = 0;
    confirmStep(countingPass, h.console, h.random, h.character);
    EXPECT_EQ(passes, c.passes);
    // The accepted reply is the last one read, as "y" is after four refusals.
    EXPECT_EQ(h.input.left(), 0u);
  }
}

}  // namespace
}  // namespace nocturne
