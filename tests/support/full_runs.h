// The folder of the golden runs: each run's replies, transcript and saved sheet.
#pragma once

#include <filesystem>

namespace nocturne::testing {

inline std::filesystem::path fullRuns() {
  return std::filesystem::path(NOCTURNE_TEST_DATA) / "full_runs";
}

}  // namespace nocturne::testing
