#include "console/transcript.h"

#include "console/cp437.h"

namespace nocturne {

void TranscriptDisplay::written(std::uint8_t ch) {
  cp437::appendUtf8(pending_, cp437::toUnicode(ch));
}

void TranscriptDisplay::lineBreak() {
  pending_ += '\n';
}

void TranscriptDisplay::cleared() {
  pending_ += '\f';
}

void TranscriptDisplay::replyEntered(std::string_view shown) {
  for (char c : shown) {
    if (c == '\n') {
      pending_ += '\n';
    } else {
      cp437::appendUtf8(pending_, cp437::toUnicode(static_cast<std::uint8_t>(c)));
    }
  }
}

void TranscriptDisplay::present(const Screen&) {
  if (pending_.empty()) return;
  std::string out;
  out.swap(pending_);
  sink_(out);
}

}  // namespace nocturne
