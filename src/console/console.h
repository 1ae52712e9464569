// The console dialogue: printing with the fit and wrap rules, print zones, questions and their
// replies, colours, key waits and the fatal error report, over an 80x25 screen model.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/display.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace nocturne {

// The location the fatal report names: a fixed address for each operation that can fail.
struct FailSite {
  std::uint16_t segment;
  std::uint16_t offset;
};
inline constexpr FailSite kReadReplySite{0x0001, 0x01A4};

inline constexpr std::string_view kModuleName = "NOCTURNE";

class Console {
 public:
  // interactive: standard input and standard output are both terminals. Only then do the break
  // and the fatal report wait for "Hit any key to return to system".
  Console(Keyboard& keyboard, Display& display, bool interactive);

  // On a console that draws nothing these cost no more than a test.
  void printText(std::string_view text) {
    if (output_ != Output::nothing) printItem(text);
  }
  void printLine(std::string_view text = {}) {
    if (output_ != Output::nothing) showLine(text);
  }
  void printNumber(float value) {
    if (output_ != Output::nothing) showNumber(value);
  }
  void nextZone() {
    if (output_ != Output::nothing) showNextZone();
  }

  float askNumber(std::string_view prompt);
  std::string askText(std::string_view prompt);

  void clearScreen();
  void setColour(int colour);
  void waitKey();

  // The fatal report; ends the program with status 1 (ProgramExit). The caller closes its
  // open file first.
  [[noreturn]] void stopWithError(std::string_view message, FailSite site);

  // The dialogue has reached the point a replay of the replies so far brings it back to.
  void markResumePoint() { keyboard_.markResumePoint(); }

  // Standard input and standard output are both terminals: someone is at the keyboard.
  bool interactive() const { return interactive_; }

  const Screen& screen() const { return screen_; }
  Screen& screen() { return screen_; }
  int colour() const { return colour_; }
  // Nothing printed is kept or shown: laying it out can be left out as well.
  bool drawsNothing() const { return output_ == Output::nothing; }
  // Whether the display is read out line by line (see Display::accessible).
  bool accessible() const { return accessible_; }
  // Shows the screen as it stands (the entry point calls this once at the end).
  void present() {
    if (output_ != Output::nothing) display_.present(screen_);
  }

 private:
  void putChar(std::uint8_t ch);
  void printItem(std::string_view text);
  std::string_view breakBetweenWords(std::string_view text);
  void showLine(std::string_view text);
  void showNumber(float value);
  void showNextZone();
  void lineBreak();
  void scroll();
  void writeChars(std::string_view text);
  void writeTranscript(std::string_view text);
  std::string askReply(std::string_view prompt);
  void rejectReply(bool overflow);
  std::string readReply();
  std::string readUndrawnReply();
  [[noreturn]] void stopAtEndOfInput();
  void hitAnyKey();
  [[noreturn]] void breakOut();

  // What is kept of the output: the screen's cells and every display call, or only the cursor
  // and the transcript written into direct_, or nothing.
  enum class Output { screen, transcript, nothing };

  Keyboard& keyboard_;
  Display& display_;
  bool interactive_;
  bool accessible_;  // asked once: every print item looks at it
  Output output_ = Output::screen;
  TranscriptWriter* direct_ = nullptr;
  Screen screen_;
  int colour_ = kDefaultColour;
};

// What a question answered with yes or no ends with.
inline constexpr std::string_view kYesNo = "(Y/N)";
// Asks the question followed by " (Y/N)": true for the reply Y or y, false for any other.
bool askYesNo(Console& console, std::string_view question);

// The letters a-z to A-Z; every other character unchanged.
std::string upperCase(std::string_view text);
// Without its trailing blanks (code 32 only).
std::string trimRight(std::string_view text);

}  // namespace nocturne
