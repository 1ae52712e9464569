/*
 * Layers over a keyboard that copy replies to a sink or play stored ones back. A replay serves its
 * own text until that ends or is dropped, then passes reads to the keyboard beneath for good.
 */
#include "console/kept_replies.h"

#include <algorithm>
#include <utility>

#include "console/cp437.h"

namespace nocturne {

// Takes over the hook of the keyboard beneath with a pointer to this object, so that keyboard must
// not wait for input once this one is gone.
KeyboardOver::KeyboardOver(Keyboard& beneath) : beneath_(beneath) {
  beneath_.beforeWaiting([this] { aboutToWait(); });
}

void RecordingKeyboard::replyTaken(std::string_view reply) {
  sink_.line(cp437::toUtf8(reply));
  KeyboardOver::replyTaken(reply);
}

void RecordingKeyboard::keyTaken() {
  sink_.line({});
  KeyboardOver::keyTaken();
}

void RecordingKeyboard::markResumePoint() {
  sink_.markResumePoint();
  KeyboardOver::markResumePoint();
}

ReplayKeyboard::ReplayKeyboard(Keyboard& beneath, std::string replies)
    : KeyboardOver(beneath),
      replies_(std::move(replies)),
      unread_(replies_),
      replay_([this](char* buffer, std::size_t size) -> std::ptrdiff_t {
        // At the end of the replies n is 0, which the stream keyboard takes as the end of input.
        const std::size_t n = std::min(size, unread_.size());
        unread_.copy(buffer, n);
        unread_.remove_prefix(n);
        return static_cast<std::ptrdiff_t>(n);
      }) {}

Key ReplayKeyboard::readKey() {
  if (!done_) {
    const Key key = replay_.readKey();
    if (key.code != KeyCode::endOfInput) {
      // A tab in a line edited by hand is the Tab key, as typed.
      if (key.code == KeyCode::character && key.ch == '\t') return {KeyCode::tab};
      return key;
    }
    done_ = true;
  }
  return beneath_.readKey();
}

std::optional<std::string> ReplayKeyboard::readLine() {
  lineReplayed_ = !done_;
  if (!done_) {
    if (std::optional<std::string> line = replay_.readLine()) return line;
    done_ = true;
    lineReplayed_ = false;
  }
  return beneath_.readLine();
}

void ReplayKeyboard::pauseAndDiscardTypeahead() {
  // Counted before done_ is set, since linesLeft would otherwise find nothing to count.
  dropped_ = linesLeft();
  done_ = true;
  beneath_.pauseAndDiscardTypeahead();
}

// Counting uses up the replay, so the result is kept for later calls. Keys a, Enter, b and then
// the end give 2: one finished line and one partial.
std::size_t ReplayKeyboard::linesLeft() {
  if (dropped_) return *dropped_;
  std::size_t lines = 0;
  bool partial = false;
  while (!done_) {
    const Key key = replay_.readKey();
    if (key.code == KeyCode::endOfInput) break;
    partial = key.code != KeyCode::enter;
    if (!partial) ++lines;
  }
  done_ = true;
  dropped_ = lines + (partial ? 1 : 0);
  return *dropped_;
}

}  // namespace nocturne
