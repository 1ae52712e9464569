// Where the console's keys and replies come from: the real keyboard in raw mode, a script of
// keys in tests, or a redirected input stream that delivers each reply as a whole line.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nocturne {

enum class KeyCode {
  character,  // a printable code page 437 character, in Key::ch
  refused,    // a printable character the code page lacks: refused with a beep
  enter,
  backspace,
  del,
  tab,
  escape,
  left,
  right,
  up,
  down,
  home,
  end,
  insert,
  ctrlLeft,
  ctrlRight,
  ctrlEnd,
  breakKey,  // Ctrl+C, Ctrl+Break
  suspend,   // Ctrl+Z: a terminal keyboard stops the program itself; elsewhere it edits nothing
  function,  // F1-F12 and the like: a key press that edits nothing
  alt,       // an Alt-letter combination
  other,     // any other key or unknown sequence: a key press that edits nothing
  endOfInput,
};

struct Key {
  KeyCode code = KeyCode::other;
  std::uint8_t ch = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

// Long enough that a key meant for the last question does not end the program unseen.
inline constexpr std::chrono::milliseconds kTypeaheadPause{400};

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // The next key press; endOfInput when there will be none.
  virtual Key readKey() = 0;

  // True for sources that deliver whole replies (redirected input): the console then calls
  // readLine instead of editing a reply key by key.
  virtual bool deliversLines() const { return false; }
  // The next reply as code page 437 text, at most 255 characters; nothing at the end of input.
  virtual std::optional<std::string> readLine() { return std::nullopt; }

  // True for a keyboard that reads each question off the console's screen before it answers:
  // the console then keeps its cells even for a display that draws nothing.
  virtual bool readsQuestions() const { return false; }

  // Once the input has ended: the errno of the read that failed, or 0 for a plain end.
  virtual int readError() const { return 0; }

  // After readLine gave a reply: true when it was replayed from a file rather than typed, so
  // that a terminal's own echo has not shown it.
  virtual bool lineReplayed() const { return false; }

  // After readLine gave nothing: true when the break key cut the reply short instead of the
  // input ending (it goes on after it).
  virtual bool breakPressed() const { return false; }

  // Before "Hit any key to return to system": a short pause (kTypeaheadPause), then drop keys
  // typed ahead.
  virtual void pauseAndDiscardTypeahead() {}

  // What the console tells a keyboard that keeps the replies: a reply as it was entered (code
  // page 437), a key wait that took its key, and the point the dialogue can be brought back to
  // by replaying what came before (the save offer).
  virtual void replyTaken(std::string_view /*reply*/) {}
  virtual void keyTaken() {}
  virtual void markResumePoint() {}

  // Called before every read that may wait for input, so that output held back is seen first.
  void beforeWaiting(std::function<void()> hook) { beforeWaiting_ = std::move(hook); }

 protected:
  void aboutToWait() {
    if (beforeWaiting_) beforeWaiting_();
  }

 private:
  std::function<void()> beforeWaiting_;
};

}  // namespace nocturne
