// The terminal the program runs on, for the whole run: its settings are saved at the start and
// given back on every way out (the normal end, a signal from outside, a crash). Key input runs in
// raw mode; a stop (from outside, or Ctrl+Z) gives the terminal back while stopped and a resume
// takes it again, its modes set anew; a window smaller than 80x24 shows a notice until it is
// large enough (Ctrl+C ends the program there).
//
// One session per process: the signal handlers work on data prepared here in advance.
#pragma once

#include "terminal/terminal_display.h"

namespace nocturne {

// After a read of the terminal on fd failed: in the background (a job continued there with
// SIGTTIN ignored reads EIO instead of being stopped), waits until it is brought to the
// foreground again, as a stop waits for fg, and returns true; false where the terminal has
// really gone or the program was not in the background.
bool waitForForeground(int fd);

class TerminalSession {
 public:
  // rawInput: inputFd is a terminal to read keys from in raw mode. drawing: outputFd is a
  // terminal that a TerminalDisplay draws on (attach it).
  TerminalSession(int inputFd, bool rawInput, int outputFd, bool drawing);
  ~TerminalSession() { restore(); }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // The display keeps the session's copy of the exit bytes current, and has resizes and
  // resumes handled before it draws.
  void attach(TerminalDisplay& display);

  // Gives the terminal back: settings as found, attributes and cursor reset, the cursor on the
  // row below the last output. Only the first call does anything.
  void restore();

  // Ctrl+Z: stops the program as a stop from outside does, the terminal given back meanwhile.
  void suspend();

  // Becomes readable when a resize or a resume waits to be handled.
  int eventFd() const;
  // Handles waiting resizes and resumes: raw mode again after a resume; while the window is
  // smaller than 80x24, the notice and a wait, in which keys are thrown away and Ctrl+C ends
  // the program (ProgramExit, status 0, as the break key). True when the screen must be drawn
  // whole.
  bool handleEvents();
  // waitForForeground on the keys' terminal; once back, raw mode and the screen are set anew
  // at the next handleEvents, as after a stop.
  bool waitForForeground();

 private:
  bool windowTooSmall(int& columns, int& rows) const;
  void waitForEvent();

  int inputFd_;
  bool raw_;
  int outputFd_;
  bool drawing_;
  TerminalDisplay* display_ = nullptr;
  bool restored_ = false;
  bool stoppable_ = true;
};

}  // namespace nocturne
