// The transcript of redirected output: what was printed, in UTF-8. Line breaks are "\n", a clear
// is "\f", a reply appears once when complete; colours, beeps and the cursor write nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/display.h"

namespace nocturne {

// Writes the transcript into one buffer, handed to the sink in pieces of about 64 KiB and
// whenever a read may wait.
class TranscriptWriter {
 public:
  using Sink = std::function<void(std::string_view)>;
  // repliesEchoed: the transcript goes to the terminal whose own echo has shown each reply and
  // the Enter that ended it; neither is written again.
  explicit TranscriptWriter(Sink sink, bool repliesEchoed = false);

  // Code page 437 characters printed on one row.
  void text(std::string_view cp437) {
    echoedLineBreak_ = false;
    append(cp437);
  }
  void lineBreak() {
    if (echoedLineBreak_) {
      echoedLineBreak_ = false;
      return;
    }
    put('\n');
  }
  void cleared();
  // A complete reply as it stands on the screen, with '\n' where it wraps at column 80.
  void reply(std::string_view shown);
  // A complete reply typed from the cursor's column (kPastEnd after column 80), wrapped as the
  // screen wraps it.
  void reply(std::string_view typed, int column);
  // A complete reply nothing has echoed, written whatever the terminal echoes.
  void unechoedReply(std::string_view shown);
  // Hands the buffer over once it holds a piece.
  void handOverFullPiece();
  void flush();

 private:
  // The buffer's free end, with room for at least bytes more.
  char* room(std::size_t bytes) {
    if (capacity_ - size_ < bytes) grow(bytes);
    return buffer_.get() + size_;
  }
  void grow(std::size_t bytes);
  void append(std::string_view cp437);
  void put(char c) {
    *room(1) = c;
    ++size_;
  }

  Sink sink_;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool repliesEchoed_;
  bool echoedLineBreak_ = false;  // the next line break is the one after an echoed reply
};

// The transcript as a display.
class TranscriptDisplay : public Display {
 public:
  using Sink = TranscriptWriter::Sink;
  // direct: the console writes straight into the transcript and keeps no screen cells (for a
  // keyboard that delivers whole replies); without it, the console's screen is kept as well.
  enum class Cells { kept, notKept };
  explicit TranscriptDisplay(Sink sink, bool repliesEchoed = false, Cells cells = Cells::kept)
      : writer_(std::move(sink), repliesEchoed), cells_(cells) {}

  void written(std::uint8_t ch) override;
  void writtenRun(std::string_view text) override { writer_.text(text); }
  void lineBreak() override { writer_.lineBreak(); }
  void cleared() override { writer_.cleared(); }
  void replyEntered(std::string_view shown) override { writer_.reply(shown); }
  void replayedReplyEntered(std::string_view shown) override { writer_.unechoedReply(shown); }
  void present(const Screen&) override { writer_.handOverFullPiece(); }
  void flush() override { writer_.flush(); }
  TranscriptWriter* directTranscript() override {
    return cells_ == Cells::notKept ? &writer_ : nullptr;
  }

 private:
  TranscriptWriter writer_;
  Cells cells_;
};

}  // namespace nocturne
