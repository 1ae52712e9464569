// Comparing an output with its golden file in tests/data. With NOCTURNE_UPDATE_GOLDENS=1 in the
// environment the golden file is rewritten instead; read every changed line against the
// dialogue's description before committing it, since a golden file accepted unread tests
// nothing. On a mismatch the output goes beside the golden file as NAME.observed (left out of
// git), and the failure names the diff command that shows the difference.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace nocturne::testing {

inline ::testing::AssertionResult matchesGolden(const std::string& observed,
                                                const std::filesystem::path& golden) {
  std::filesystem::path beside = golden;
  beside += ".observed";
  std::error_code ignored;
  const char* update = std::getenv("NOCTURNE_UPDATE_GOLDENS");
  if (update != nullptr && std::string_view(update) == "1") {
    std::ofstream(golden, std::ios::binary | std::ios::trunc) << observed;
    std::filesystem::remove(beside, ignored);
    return ::testing::AssertionSuccess() << golden.string() << " rewritten";
  }
  std::ifstream in(golden, std::ios::binary);
  if (!in) return ::testing::AssertionFailure() << "no golden file " << golden.string();
  std::ostringstream expected;
  expected << in.rdbuf();
  if (expected.str() == observed) {
    std::filesystem::remove(beside, ignored);
    return ::testing::AssertionSuccess();
  }
  std::ofstream(beside, std::ios::binary | std::ios::trunc) << observed;
  return ::testing::AssertionFailure()
         << "the output differs from " << golden.filename().string() << "; see\n  diff -u "
         << golden.string() << " " << beside.string()
         << "\n(NOCTURNE_UPDATE_GOLDENS=1 rewrites the golden files: read them before committing)";
}

}  // namespace nocturne::testing
