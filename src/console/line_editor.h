// Editing one reply key by key: at most 255 characters, an editing position, and overwrite or
// insert mode. Knows nothing of the screen; the console lays the reply out after each key.
#pragma once

#include <cstddef>
#include <string>

#include "console/keyboard.h"

namespace nocturne {

inline constexpr std::size_t kMaxReplyLength = 255;

class LineEditor {
 public:
  enum class Outcome { editing, done, breakOut };
  struct Result {
    Outcome outcome = Outcome::editing;
    bool beep = false;
  };

  Result apply(const Key& key);

  const std::string& text() const { return text_; }
  std::size_t position() const { return position_; }
  bool insertMode() const { return insert_; }

 private:
  bool write(char c, std::size_t count);

  std::string text_;
  std::size_t position_ = 0;
  bool insert_ = false;
};

}  // namespace nocturne
