// The benchmarks' one clock: monotonic, in seconds.
#pragma once

#include <time.h>

namespace nocturne::bench {

inline double monotonicSeconds() {
  timespec t;
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace nocturne::bench
