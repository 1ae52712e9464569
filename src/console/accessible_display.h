// The display read out line by line, for a screen reader or a braille display: what was printed,
// in UTF-8, each line ended by "\n". Nothing for a clear, a colour, the cursor or a beep, and no
// empty line (read out, it is only "blank"). A reply appears once, when complete, on one line
// however long.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/display.h"

namespace nocturne {

class AccessibleDisplay : public Display {
 public:
  using Sink = std::function<void(std::string_view)>;
  // repliesEchoed: the lines go to the terminal whose own echo has shown each reply and the
  // Enter that ended it; neither is written again.
  explicit AccessibleDisplay(Sink sink, bool repliesEchoed = false)
      : sink_(std::move(sink)), repliesEchoed_(repliesEchoed) {}

  bool accessible() const override { return true; }
  void written(std::uint8_t ch) override;
  void writtenRun(std::string_view text) override;
  void lineBreak() override;
  void cleared() override;
  void replyEntered(std::string_view shown) override;
  void replayedReplyEntered(std::string_view shown) override;
  void present(const Screen& screen) override;
  void flush() override;

 private:
  void endLine();

  Sink sink_;
  std::string pending_;
  bool repliesEchoed_;
  bool lineOpen_ = false;         // the current line holds something
  bool echoedLineBreak_ = false;  // the next line break is the one after an echoed reply
};

}  // namespace nocturne
