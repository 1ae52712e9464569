#include "console/transcript.h"

#include <array>
#include <cstring>
#include <utility>

#include "console/cp437.h"

namespace nocturne {
namespace {

// As much as a pipe holds at once.
constexpr std::size_t kPiece = 64 * 1024;

// Each byte's glyph in UTF-8, worked out once: at most three bytes, the length in the fourth.
const auto kGlyphs = [] {
  std::array<std::array<char, 4>, 256> table{};
  for (int b = 0; b < 256; ++b) {
    const char32_t c = cp437::toUnicode(static_cast<std::uint8_t>(b));
    auto& g = table[b];
    if (c < 0x80) {
      g = {static_cast<char>(c), 0, 0, 1};
    } else if (c < 0x800) {
      g = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), 0, 2};
    } else {
      g = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
           static_cast<char>(0x80 | (c & 0x3F)), 3};
    }
  }
  return table;
}();

void appendGlyphs(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // Printable ASCII is its own glyph: copied a run at a time.
    std::size_t run = i;
    // Eight bytes at a time while none is below 32 or above 126.
    constexpr std::uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
    for (std::uint64_t w; run + 8 <= text.size(); run += 8) {
      std::memcpy(&w, text.data() + run, 8);
      if ((((w - kOnes * 0x20) & ~w) | (w + kOnes) | w) & kHigh) break;
    }
    while (run < text.size() && text[run] >= ' ' && text[run] < '\x7F') ++run;
    out.append(text.data() + i, run - i);
    if (run == text.size()) break;
    const auto& glyph = kGlyphs[static_cast<std::uint8_t>(text[run])];
    out.append(glyph.data(), static_cast<std::size_t>(glyph[3]));
    i = run + 1;
  }
}

}  // namespace

TranscriptWriter::TranscriptWriter(Sink sink, bool repliesEchoed)
    : sink_(std::move(sink)), repliesEchoed_(repliesEchoed) {
  pending_.reserve(kPiece + kPiece / 4);
}

void TranscriptWriter::text(std::string_view cp437) {
  echoedLineBreak_ = false;
  appendGlyphs(pending_, cp437);
}

void TranscriptWriter::lineBreak() {
  if (std::exchange(echoedLineBreak_, false)) return;
  pending_ += '\n';
}

void TranscriptWriter::cleared() {
  echoedLineBreak_ = false;
  pending_ += '\f';
}

void TranscriptWriter::reply(std::string_view shown) {
  if (repliesEchoed_) {
    echoedLineBreak_ = true;
    return;
  }
  for (std::size_t wrap; (wrap = shown.find('\n')) != std::string_view::npos;) {
    appendGlyphs(pending_, shown.substr(0, wrap));
    pending_ += '\n';
    shown.remove_prefix(wrap + 1);
  }
  appendGlyphs(pending_, shown);
}

void TranscriptWriter::reply(std::string_view typed, int column) {
  if (repliesEchoed_) {
    echoedLineBreak_ = true;
    return;
  }
  std::size_t room = column == kPastEnd ? 0 : static_cast<std::size_t>(kColumns - column + 1);
  for (; typed.size() > room; room = kColumns) {
    appendGlyphs(pending_, typed.substr(0, room));
    pending_ += '\n';
    typed.remove_prefix(room);
  }
  appendGlyphs(pending_, typed);
}

void TranscriptWriter::handOverFullPiece() {
  if (pending_.size() >= kPiece) flush();
}

void TranscriptWriter::flush() {
  if (pending_.empty()) return;
  std::string out;
  out.swap(pending_);
  pending_.reserve(kPiece + kPiece / 4);
  sink_(out);
}

void TranscriptDisplay::written(std::uint8_t ch) {
  writer_.text(std::string_view(reinterpret_cast<const char*>(&ch), 1));
}

}  // namespace nocturne
