// The screens a step showed, read back from the transcript: one text per clear of the screen.
#pragma once

#include <string>
#include <vector>

#include "support/harness.h"

namespace nocturne::testing {

// Everything printed since the start, split at each clear; element 0 is what came before the
// first clear.
inline std::vector<std::string> screensOf(Harness<>& h) {
  h.console.present();
  std::vector<std::string> screens(1);
  for (char c : h.transcript) {
    if (c == '\f') {
      screens.emplace_back();
    } else {
      screens.back() += c;
    }
  }
  return screens;
}

}  // namespace nocturne::testing
