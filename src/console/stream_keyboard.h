// Replies from a redirected input stream: one line per reply, decoded from UTF-8 to code page
// 437. Reads in chunks and keeps at most one reply, so a line of any length costs no memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/keyboard.h"

namespace nocturne {

class StreamKeyboard : public Keyboard {
 public:
  // Fills the buffer with up to size bytes: their count, 0 at the end of input, or minus the
  // errno of a failed read (which ends the input too), or kBreak.
  using Reader = std::function<std::ptrdiff_t(char* buffer, std::size_t size)>;
  // A reader's result when the break key cut its wait short: the line read so far is dropped,
  // readLine gives nothing and readKey the break key, and the input goes on.
  static constexpr std::ptrdiff_t kBreak = PTRDIFF_MIN;
  explicit StreamKeyboard(Reader reader) : reader_(std::move(reader)) {}

  bool deliversLines() const override { return true; }
  std::optional<std::string> readLine() override;
  // One character of the stream (a line terminator is Enter); endOfInput at the end.
  Key readKey() override;
  int readError() const override { return error_; }
  bool breakPressed() const override { return broke_; }

 private:
  enum class Item { character, lineEnd, endOfInput };
  // The next character of the stream as code page 437 (dropped controls are skipped only by
  // readLine). Returns the kind and, for a character, its byte and whether it is kept.
  Item next(std::uint8_t& ch, bool& keep);
  bool fill(std::size_t wanted);

  Reader reader_;
  std::string_view held() const { return {buffer_.get() + offset_, end_ - offset_}; }

  std::unique_ptr<char[]> buffer_;  // bytes read: those from offset_ to end_ are still to take
  std::size_t offset_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  bool breakPending_ = false;  // a read was cut short by the break key, not yet reported
  bool broke_ = false;         // the last readLine gave nothing for the break key
  int error_ = 0;
};

// A reader over a file descriptor, retrying interrupted reads.
StreamKeyboard::Reader fileReader(int fd);

}  // namespace nocturne
