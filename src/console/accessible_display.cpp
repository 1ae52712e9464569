#include "console/accessible_display.h"

#include <utility>

#include "console/cp437.h"

namespace nocturne {
namespace {

// As much as a pipe holds at once.
constexpr std::size_t kPiece = 64 * 1024;

}  // namespace

void AccessibleDisplay::written(std::uint8_t ch) {
  writtenRun(std::string_view(reinterpret_cast<const char*>(&ch), 1));
}

void AccessibleDisplay::writtenRun(std::string_view text) {
  if (text.empty()) return;
  echoedLineBreak_ = false;
  pending_ += cp437::toUtf8(text);
  lineOpen_ = true;
}

void AccessibleDisplay::endLine() {
  if (!std::exchange(lineOpen_, false)) return;
  pending_ += '\n';
}

void AccessibleDisplay::lineBreak() {
  if (std::exchange(echoedLineBreak_, false)) return;
  endLine();
}

// What follows a clear starts a line of its own.
void AccessibleDisplay::cleared() {
  echoedLineBreak_ = false;
  endLine();
}

void AccessibleDisplay::replyEntered(std::string_view shown) {
  if (repliesEchoed_) {
    echoedLineBreak_ = true;
    lineOpen_ = false;
    return;
  }
  replayedReplyEntered(shown);
}

void AccessibleDisplay::replayedReplyEntered(std::string_view shown) {
  echoedLineBreak_ = false;
  // The screen's rows of a long reply are one line here.
  std::string reply;
  for (char c : shown)
    if (c != '\n') reply += c;
  writtenRun(reply);
}

void AccessibleDisplay::present(const Screen&) {
  if (pending_.size() >= kPiece) flush();
}

void AccessibleDisplay::flush() {
  if (pending_.empty()) return;
  std::string out;
  out.swap(pending_);
  sink_(out);
}

}  // namespace nocturne
