// The display for a real terminal: at every present it sends what makes the terminal show the
// console's screen, the cheapest of changing it in place, clearing it first, or scrolling it
// first (the writer finds the bytes), then places the cursor. The 80x25 screen occupies the
// top-left corner of the terminal; rows 1-24 are set up as the terminal's scrolling region so
// that a scroll of the text area is a line feed.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "console/display.h"
#include "console/screen.h"
#include "terminal/character_set.h"
#include "terminal/terminal_profile.h"
#include "terminal/terminal_writer.h"

namespace nocturne {

// Where the display's bytes go: the terminal, or a string in tests.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

// Writes to a file descriptor. When the terminal has gone (EIO, EPIPE and the like) the first
// failed write ends the program quietly (ProgramExit with status 1); later writes are dropped.
class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void write(std::string_view bytes) override;
  bool failed() const { return failed_; }

 private:
  int fd_;
  bool failed_ = false;
};

class TerminalDisplay : public Display {
 public:
  explicit TerminalDisplay(ByteSink& sink, TerminalProfile profile = {});

  // The terminal's character set, which every cell is drawn in (UTF-8 until set).
  void setCharacterSet(CharacterSet set) {
    set_ = std::move(set);
    frontValid_ = false;  // the next present draws every cell in it
  }

  void cleared() override;
  void scrolled() override;
  void beep() override;
  void insertMode(bool on) override;
  void present(const Screen& screen) override;

  // Forgets what the terminal shows: the next present clears it and draws the whole screen.
  void repaint() { frontValid_ = false; }
  // The terminal was given back meanwhile (a stop): the next present sets its modes again too.
  void reenter();
  // Draws the screen last presented again, with whatever changed on the terminal meanwhile.
  void refresh() { present(last_); }
  // Replaces everything with the notice that the window is too small, in lines that fit its
  // width; the screen is drawn whole again at the next present.
  void showSmallWindowNotice(int columns, int rows);
  // The terminal is given back as it stands: nothing is drawn any more.
  void stopDrawing() { stopped_ = true; }

  // REP is used only once the terminal has shown what it repeats: after the first screen a
  // probe asks it (see TerminalWriter::writeRepeatProbe), whose two cursor position reports,
  // read as replies by the keyboard, come to positionReported. No answer within the first
  // screens, no REP. Without a call here, no probe and no REP.
  void probeRepeats() { probe_ = Probe::wanted; }
  void positionReported(int row, int column);

  // Called at the start of every present: the terminal session handles resizes and resumes.
  void onBeforePresent(std::function<void()> hook) { beforePresent_ = std::move(hook); }
  // Called after every present with the bytes that give the terminal back as the screen now
  // stands (see exitSequence).
  void onExitSequence(std::function<void(std::string_view)> hook) {
    exitSequenceChanged_ = std::move(hook);
  }
  // The modes set for the run undone, attributes reset, the cursor visible (with its own shape
  // again if insert mode changed it) and, once the screen has been drawn, the scrolling region
  // reset and the cursor at the start of the row below the last output (below the notice
  // while that shows).
  std::string exitSequence() const;

 private:
  void startOver();
  void resetAttributes();
  int likelyScroll(const Screen& screen) const;
  void updateExitSequence();
  void flush() override;
  void probeIfWanted(const Screen& screen, int cursorColumn);

  // How many presents after the probe its answer may take before REP is given up for good.
  static constexpr int kProbeScreens = 20;
  enum class Probe { off, wanted, sent, done };

  ByteSink& sink_;
  TerminalProfile profile_;
  CharacterSet set_;
  std::string_view insertCursor_;  // empty: the terminal has no cursor shapes
  std::string_view defaultCursor_;
  bool modesEntered_ = false;  // the terminal is in the modes set for the run
  bool shapeShown_ = false;    // insert mode has changed the cursor's shape
  std::string out_;
  TerminalWriter writer_;      // what the terminal shows, and the bytes that change it
  bool frontValid_ = false;    // false: the terminal's content is unknown
  bool clearPending_ = false;  // the screen was cleared since the last present
  int pendingScroll_ = 0;      // rows the text area scrolled since the last present
  bool everDrawn_ = false;
  bool stopped_ = false;
  int noticeRows_ = 0;  // the rows of the notice on the terminal; 0: it does not show
  bool insert_ = false;
  Probe probe_ = Probe::off;
  int presentsSinceProbe_ = 0;
  int firstAnswerColumn_ = 0;  // 0: no answer yet
  Screen last_;
  std::string exitSequence_;  // as last handed to the hook
  std::function<void()> beforePresent_;
  std::function<void(std::string_view)> exitSequenceChanged_;
};

}  // namespace nocturne
