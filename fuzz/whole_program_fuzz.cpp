// The whole program over any redirected input stream, in process. Every run must end (a
// finished sheet, a declined save, the fatal report, or the end of input) within a bounded
// number of console operations per input byte; after every operation the cursor and the
// screen are in range, and the transcript holds no control character but "\n" and "\f".
// Saving stays inside a folder of the target's own (see work_folder.h).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "console/stream_keyboard.h"
#include "console/transcript.h"
#include "flow/creation_flow.h"
#include "terminal/posix_file_system.h"
#include "work_folder.h"

namespace {

// One byte of input makes the program print at most about one screen: a reply of one line end
// can move on to a whole new menu screen, a key press to a page of the sheet (some 2,000
// characters). The fuzz corpus shows at most a few hundred operations per byte; a run past this
// many is looping without reading.
constexpr std::size_t kOperationsPerByte = 10000;

class CheckingDisplay : public nocturne::TranscriptDisplay {
 public:
  explicit CheckingDisplay(std::size_t limit)
      : TranscriptDisplay([](std::string_view bytes) { checkTranscript(bytes); }), limit_(limit) {}

  void written(std::uint8_t ch) override {
    TranscriptDisplay::written(ch);
    step();
  }
  void lineBreak() override {
    TranscriptDisplay::lineBreak();
    step();
  }
  void cleared() override {
    TranscriptDisplay::cleared();
    step();
  }
  void scrolled() override { step(); }
  void replyEntered(std::string_view shown) override {
    if (shown.size() > 2 * nocturne::kColumns * 4) std::abort();  // a reply is 255 at most
    TranscriptDisplay::replyEntered(shown);
    step();
  }
  void beep() override { step(); }
  void insertMode(bool on) override {
    (void)on;
    step();
  }
  void present(const nocturne::Screen& screen) override {
    screen_ = &screen;
    step();
    for (int row = 1; row <= nocturne::kRows; ++row)
      for (int column = 1; column <= nocturne::kColumns; ++column)
        if (screen.at(row, column).colour > 15) std::abort();
    TranscriptDisplay::present(screen);
  }

 private:
  void step() {
    if (++operations_ > limit_) {
      std::fprintf(stderr, "more than %zu console operations\n", limit_);
      std::abort();
    }
    // The console's screen, known from its first present; it lives for the whole run.
    if (screen_ != nullptr) {
      const int row = screen_->row(), column = screen_->column();
      if (row < 1 || row > nocturne::kTextRows) std::abort();
      if (column < 1 || column > nocturne::kPastEnd) std::abort();
    }
  }
  static void checkTranscript(std::string_view bytes) {
    for (const char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      if ((b < 32 && b != '\n' && b != '\f') || b == 127) std::abort();
    }
  }

  std::size_t limit_;
  std::size_t operations_ = 0;
  const nocturne::Screen* screen_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::makeWorkFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t offset = 0;
  nocturne::StreamKeyboard keyboard([&](char* buffer, std::size_t wanted) {
    const std::size_t n = std::min(wanted, size - offset);
    if (n > 0) std::memcpy(buffer, data + offset, n);
    offset += n;
    return n;
  });
  CheckingDisplay display(kOperationsPerByte * (size + 1));
  fuzzing::enterWorkFolder();
  // Saved in the work folder, never on the desktop.
  struct HereFileSystem : nocturne::PosixFileSystem {
    std::string defaultFolder() override { return {}; }
  } files;
  const int status = nocturne::runProgram(keyboard, display, false, files);
  fuzzing::leaveWorkFolder();
  if (status != 0 && status != 1) std::abort();
  return 0;
}
