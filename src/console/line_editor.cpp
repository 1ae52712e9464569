#include "console/line_editor.h"

#include <algorithm>

namespace nocturne {

namespace {

bool isWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

// Writes count copies of c at the position, overwriting or inserting, and moves past them.
// Refused, with nothing changed, when the reply would grow beyond its limit.
bool LineEditor::write(char c, std::size_t count) {
  const std::size_t end = position_ + count;
  const std::size_t length = insert_ ? text_.size() + count : std::max(end, text_.size());
  if (length > kMaxReplyLength) return false;
  if (insert_) {
    text_.insert(position_, count, c);
  } else {
    text_.replace(position_, std::min(count, text_.size() - position_), count, c);
  }
  position_ = end;
  return true;
}

LineEditor::Result LineEditor::apply(const Key& key) {
  const Result ok{};
  const Result beep{Outcome::editing, true};
  switch (key.code) {
    case KeyCode::character:
      return write(static_cast<char>(key.ch), 1) ? ok : beep;
    case KeyCode::tab:
      return write(' ', 8 - position_ % 8) ? ok : beep;
    case KeyCode::enter:
      return {Outcome::done, false};
    case KeyCode::breakKey:
      return {Outcome::breakOut, false};
    case KeyCode::backspace:
      if (position_ > 0) {
        text_.erase(--position_, 1);
      } else if (!text_.empty()) {
        text_.erase(0, 1);
      }
      return ok;
    case KeyCode::del:
      if (position_ < text_.size()) text_.erase(position_, 1);
      return ok;
    case KeyCode::insert:
      insert_ = !insert_;
      return ok;
    case KeyCode::left:
      insert_ = false;
      if (position_ > 0) --position_;
      return ok;
    case KeyCode::right:
      insert_ = false;
      if (position_ < text_.size()) {
        ++position_;
        return ok;
      }
      return write(' ', 1) ? ok : beep;
    case KeyCode::home:
      insert_ = false;
      position_ = 0;
      return ok;
    case KeyCode::end:
      insert_ = false;
      position_ = text_.size();
      return ok;
    case KeyCode::ctrlLeft: {
      // To the start of the word left of the position (or the one it is inside); stays put
      // when there is no word to the left.
      insert_ = false;
      std::size_t p = position_;
      while (p > 0 && !isWordCharacter(text_[p - 1])) --p;
      if (p == 0) return ok;
      while (p > 0 && isWordCharacter(text_[p - 1])) --p;
      position_ = p;
      return ok;
    }
    case KeyCode::ctrlRight: {
      // To the start of the next word after the one under the position; stays put when there
      // is none.
      insert_ = false;
      std::size_t p = position_;
      while (p < text_.size() && isWordCharacter(text_[p])) ++p;
      while (p < text_.size() && !isWordCharacter(text_[p])) ++p;
      if (p < text_.size()) position_ = p;
      return ok;
    }
    case KeyCode::escape:
      insert_ = false;
      text_.clear();
      position_ = 0;
      return ok;
    case KeyCode::ctrlEnd:
      insert_ = false;
      text_.erase(position_);
      return ok;
    case KeyCode::up:
    case KeyCode::down:
    case KeyCode::alt:
    case KeyCode::refused:
      return beep;
    case KeyCode::function:
    case KeyCode::suspend:
    case KeyCode::other:
    case KeyCode::endOfInput:
      return ok;
  }
  return ok;
}

}  // namespace nocturne
