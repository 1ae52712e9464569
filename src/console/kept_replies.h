// Keyboards over another keyboard that keep the replies and play them back: one writes every
// reply as it is entered (and an empty line for each key wait) to a sink, one line each, in
// UTF-8; the other gives the lines of such a file first, as if they were typed, then the keys
// of the keyboard beneath. Fed back redirected, the lines make the same dialogue.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/stream_keyboard.h"

namespace nocturne {

// Passes everything on to the keyboard beneath; the console's waits are announced as its own.
class KeyboardOver : public Keyboard {
 public:
  explicit KeyboardOver(Keyboard& beneath);

  Key readKey() override { return beneath_.readKey(); }
  bool deliversLines() const override { return beneath_.deliversLines(); }
  std::optional<std::string> readLine() override { return beneath_.readLine(); }
  int readError() const override { return beneath_.readError(); }
  bool breakPressed() const override { return beneath_.breakPressed(); }
  bool lineReplayed() const override { return beneath_.lineReplayed(); }
  void pauseAndDiscardTypeahead() override { beneath_.pauseAndDiscardTypeahead(); }
  void replyTaken(std::string_view reply) override { beneath_.replyTaken(reply); }
  void keyTaken() override { beneath_.keyTaken(); }
  void markResumePoint() override { beneath_.markResumePoint(); }

 protected:
  Keyboard& beneath_;
};

// Where the kept replies go: each line whole, without its line end, and the point a replay of
// the lines so far brings the dialogue back to.
class ReplySink {
 public:
  virtual ~ReplySink() = default;
  virtual void line(std::string_view utf8) = 0;
  virtual void markResumePoint() = 0;
};

class RecordingKeyboard : public KeyboardOver {
 public:
  RecordingKeyboard(Keyboard& beneath, ReplySink& sink) : KeyboardOver(beneath), sink_(sink) {}
  void replyTaken(std::string_view reply) override;
  void keyTaken() override;
  void markResumePoint() override;

 private:
  ReplySink& sink_;
};

class ReplayKeyboard : public KeyboardOver {
 public:
  // replies: the file's bytes, read as redirected input is (UTF-8, any line ends).
  ReplayKeyboard(Keyboard& beneath, std::string replies);

  Key readKey() override;
  std::optional<std::string> readLine() override;
  bool lineReplayed() const override { return lineReplayed_; }
  // The replay's keys were not typed ahead: the rest of it is dropped, and the wait is the
  // keyboard's.
  void pauseAndDiscardTypeahead() override;

  // The lines of the replay not used (also those dropped).
  std::size_t linesLeft();

 private:
  std::string replies_;
  std::string_view unread_;
  StreamKeyboard replay_;
  bool done_ = false;
  bool lineReplayed_ = false;
  std::optional<std::size_t> dropped_;
};

}  // namespace nocturne
