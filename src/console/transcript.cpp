#include "console/transcript.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>

#include "console/cp437.h"

namespace nocturne {
namespace {

// As much as a pipe holds at once.
constexpr std::size_t kPiece = 64 * 1024;

// Writes the glyphs of text at out, which has room for three bytes a character and one more;
// returns the end. Printable ASCII (32 to 126) is its own glyph: copied eight bytes at a time,
// the last eight overlapping the ones before, and checked as it goes.
char* writeGlyphs(char* out, std::string_view text) {
  const char* in = text.data();
  const std::size_t size = text.size();
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
  const auto outside = [](std::uint64_t w) { return ((w - kOnes * 0x20) & ~w) | (w + kOnes) | w; };
  std::uint64_t seen = 0;
  if (size >= 8) {
    std::uint64_t w;
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
      std::memcpy(&w, in + i, 8);
      seen |= outside(w);
      std::memcpy(out + i, &w, 8);
    }
    std::memcpy(&w, in + size - 8, 8);
    seen |= outside(w);
    std::memcpy(out + size - 8, &w, 8);
  } else {
    for (std::size_t i = 0; i < size; ++i) {
      const auto c = static_cast<std::uint8_t>(in[i]);
      seen |= c < 32 || c > 126 ? kHigh : 0;
      out[i] = in[i];
    }
  }
  if ((seen & kHigh) == 0) return out + size;
  for (const char c : text) {
    const auto& glyph = cp437::kUtf8Glyphs[static_cast<std::uint8_t>(c)];
    std::memcpy(out, glyph.data(), 4);
    out += glyph[3];
  }
  return out;
}

}  // namespace

TranscriptWriter::TranscriptWriter(Sink sink, bool repliesEchoed)
    : sink_(std::move(sink)), repliesEchoed_(repliesEchoed) {}

void TranscriptWriter::grow(std::size_t bytes) {
  const std::size_t capacity =
      std::max(2 * capacity_, std::max(kPiece + kPiece / 4, size_ + bytes));
  // Left uninitialised, as make_unique_for_overwrite would (which the browser build's C++
  // library lacks).
  std::unique_ptr<char[]> buffer(new char[capacity]);
  if (size_ > 0) std::memcpy(buffer.get(), buffer_.get(), size_);
  buffer_ = std::move(buffer);
  capacity_ = capacity;
}

void TranscriptWriter::append(std::string_view cp437) {
  char* out = room(3 * cp437.size() + 1);
  size_ = static_cast<std::size_t>(writeGlyphs(out, cp437) - buffer_.get());
}

void TranscriptWriter::cleared() {
  echoedLineBreak_ = false;
  put('\f');
}

void TranscriptWriter::reply(std::string_view shown) {
  if (repliesEchoed_) {
    echoedLineBreak_ = true;
    return;
  }
  unechoedReply(shown);
}

void TranscriptWriter::unechoedReply(std::string_view shown) {
  echoedLineBreak_ = false;
  for (std::size_t wrap; (wrap = shown.find('\n')) != std::string_view::npos;) {
    append(shown.substr(0, wrap));
    put('\n');
    shown.remove_prefix(wrap + 1);
  }
  append(shown);
}

void TranscriptWriter::reply(std::string_view typed, int column) {
  if (repliesEchoed_) {
    echoedLineBreak_ = true;
    return;
  }
  std::size_t room = column == kPastEnd ? 0 : static_cast<std::size_t>(kColumns - column + 1);
  for (; typed.size() > room; room = kColumns) {
    append(typed.substr(0, room));
    put('\n');
    typed.remove_prefix(room);
  }
  append(typed);
}

void TranscriptWriter::handOverFullPiece() {
  if (size_ >= kPiece) flush();
}

void TranscriptWriter::flush() {
  if (size_ == 0) return;
  // Handed over once, even when the sink ends the program.
  sink_(std::string_view(buffer_.get(), std::exchange(size_, 0)));
}

void TranscriptDisplay::written(std::uint8_t ch) {
  writer_.text(std::string_view(reinterpret_cast<const char*>(&ch), 1));
}

}  // namespace nocturne
