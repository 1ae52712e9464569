#include "console/stream_keyboard.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "console/cp437.h"
#include "console/fd_io.h"
#include "console/line_editor.h"

namespace nocturne {
namespace {

// A read takes as much as cat's does; a character cut off at its end (at most 3 bytes) stays.
constexpr std::size_t kChunk = 128 * 1024;
constexpr std::size_t kCapacity = kChunk + 4;
constexpr std::uint8_t kUnknown = '?';

}  // namespace

bool StreamKeyboard::fill(std::size_t wanted) {
  // Not cleared first: only the bytes read are ever touched.
  if (!buffer_) buffer_.reset(new char[kCapacity]);
  while (!ended_ && !breakPending_ && end_ - offset_ < wanted) {
    if (offset_ > 0) {
      std::memmove(buffer_.get(), buffer_.get() + offset_, end_ - offset_);
      end_ -= offset_;
      offset_ = 0;
    }
    aboutToWait();
    const std::ptrdiff_t got = reader_(buffer_.get() + end_, kCapacity - end_);
    if (got == kBreak) {
      breakPending_ = true;
      break;
    }
    if (got > 0) end_ += static_cast<std::size_t>(got);
    if (got <= 0) {
      ended_ = true;
      error_ = static_cast<int>(-got);
    }
  }
  return end_ - offset_ >= wanted;
}

StreamKeyboard::Item StreamKeyboard::next(std::uint8_t& ch, bool& keep) {
  if (!fill(1)) return Item::endOfInput;
  const char first = buffer_[offset_];
  if (first == '\n' || first == '\r') {
    ++offset_;
    if (first == '\r' && fill(1) && buffer_[offset_] == '\n') ++offset_;
    return Item::lineEnd;
  }
  cp437::Utf8Step step = cp437::decodeUtf8(held());
  // A character cut by the end of the chunk: read on until it is whole or the input ends.
  for (std::size_t more = 2; step.status == cp437::Utf8Status::incomplete && more <= 4; ++more) {
    fill(more);
    step = cp437::decodeUtf8(held());
  }
  if (step.status != cp437::Utf8Status::ok) {
    offset_ += 1;
    ch = kUnknown, keep = true;
    return Item::character;
  }
  offset_ += step.length;
  const char32_t c = step.codePoint;
  if (c == '\t') {
    ch = '\t', keep = true;
  } else if (c < 32 || c == 127) {
    ch = 0, keep = false;
  } else {
    ch = cp437::fromUnicode(c).value_or(kUnknown), keep = true;
  }
  return Item::character;
}

std::optional<std::string> StreamKeyboard::readLine() {
  broke_ = false;
  std::string reply;
  bool any = false;
  for (;;) {
    if (offset_ == end_ && !fill(1)) break;
    const char* const at = buffer_.get() + offset_;
    const std::size_t held = end_ - offset_;
    if (reply.size() >= kMaxReplyLength) {
      // Nothing more is kept: on to the line end, whatever lies before it.
      const void* lf = std::memchr(at, '\n', held);
      const std::size_t before =
          lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - at) : held;
      const void* cr = std::memchr(at, '\r', before);
      offset_ += cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - at) : before;
      if (!lf && !cr) continue;
    } else {
      // Printable ASCII stands for itself in code page 437.
      const std::size_t room = std::min(held, kMaxReplyLength - reply.size());
      std::size_t n = 0;
      while (n < room && at[n] >= ' ' && at[n] < '\x7F') ++n;
      if (n > 0) {
        reply.append(at, n);
        offset_ += n;
        any = true;
        continue;
      }
    }
    std::uint8_t ch = 0;
    bool keep = false;
    switch (next(ch, keep)) {
      case Item::endOfInput:
        break;
      case Item::lineEnd:
        return reply;
      case Item::character:
        any = true;
        if (ch == '\t') {
          // As the Tab key at the end of the reply: blanks to the next multiple of 8, refused
          // where they would pass the limit.
          const std::size_t blanks = 8 - reply.size() % 8;
          if (reply.size() + blanks <= kMaxReplyLength) reply.append(blanks, ' ');
        } else if (keep && reply.size() < kMaxReplyLength) {
          reply += static_cast<char>(ch);
        }
        continue;
    }
    break;
  }
  if (std::exchange(breakPending_, false)) {
    broke_ = true;
    return std::nullopt;
  }
  if (!any) return std::nullopt;
  return reply;
}

Key StreamKeyboard::readKey() {
  std::uint8_t ch = 0;
  bool keep = false;
  switch (next(ch, keep)) {
    case Item::endOfInput:
      return {std::exchange(breakPending_, false) ? KeyCode::breakKey : KeyCode::endOfInput};
    case Item::lineEnd:
      return {KeyCode::enter};
    case Item::character:
      break;
  }
  return keep ? Key{KeyCode::character, ch} : Key{KeyCode::other};
}

StreamKeyboard::Reader fileReader(int fd) {
  return [fd](char* buffer, std::size_t size) -> std::ptrdiff_t {
    const io::ReadResult got = io::readSome(fd, buffer, size);
    if (got.error == EBADF) return 0;  // standard input closed: there is no input at all
    return got.error != 0 ? -got.error : static_cast<std::ptrdiff_t>(got.bytes);
  };
}

}  // namespace nocturne
