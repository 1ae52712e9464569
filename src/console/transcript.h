// The display for redirected output: a running transcript of what was printed, in UTF-8. Line
// breaks are "\n", a clear is "\f", a reply appears once when complete; colours, beeps and the
// cursor write nothing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/display.h"

namespace nocturne {

class TranscriptDisplay : public Display {
 public:
  using Sink = std::function<void(std::string_view)>;
  // repliesEchoed: the transcript goes to the terminal whose own echo has shown each reply and
  // the Enter that ended it; neither is written again.
  explicit TranscriptDisplay(Sink sink, bool repliesEchoed = false)
      : sink_(std::move(sink)), repliesEchoed_(repliesEchoed) {}

  void written(std::uint8_t ch) override;
  void writtenRun(std::string_view text) override;
  void lineBreak() override;
  void cleared() override;
  void replyEntered(std::string_view shown) override;
  // The transcript goes to the sink in pieces of about 64 KiB, and whenever a read may wait.
  void present(const Screen& screen) override;
  void flush() override;

 private:
  Sink sink_;
  std::string pending_;
  bool repliesEchoed_;
  bool echoedLineBreak_ = false;  // the next line break is the one after an echoed reply
};

}  // namespace nocturne
