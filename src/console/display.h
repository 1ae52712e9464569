// What the console tells the device that shows it. The console keeps the screen model itself;
// a display either draws that model (the terminal) or writes a running transcript of what was
// printed (redirected output). Every call has an empty default, so each display takes only the
// events it needs. A display that reads no cells may instead take the console's output more
// directly (directTranscript, drawsNothing), when the keyboard delivers whole replies.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/screen.h"

namespace nocturne {

class TranscriptWriter;

class Display {
 public:
  virtual ~Display() = default;

  // A character was printed into a cell (prompts, menus, messages; not the echo of a reply).
  virtual void written(std::uint8_t /*ch*/) {}
  // Characters printed into consecutive cells of one row: the same as written for each.
  virtual void writtenRun(std::string_view text) {
    for (char c : text) written(static_cast<std::uint8_t>(c));
  }
  // The console made a line break: an explicit one, one before an item that did not fit, or
  // one before a character written in the past-the-end state.
  virtual void lineBreak() {}
  virtual void cleared() {}
  // Rows 1-24 scrolled up by one row (on a line break or while a long reply is typed).
  virtual void scrolled() {}
  // A reply is complete, as it stands on the screen: code page 437 text with '\n' where it
  // wraps at column 80. For a reply cut off by the break key, called before "*Break*" is printed.
  virtual void replyEntered(std::string_view /*shown*/) {}
  // The same for a whole reply replayed from a file, not typed: nothing has echoed it.
  virtual void replayedReplyEntered(std::string_view shown) { replyEntered(shown); }
  virtual void beep() {}
  virtual void insertMode(bool /*on*/) {}
  // Called before every key or reply is read, and once at the end: show the screen as it is.
  virtual void present(const Screen& /*screen*/) {}
  // What a display holds back goes out now: before a read that may wait, and at the end.
  virtual void flush() {}

  // A display that is only the running transcript: the console writes into it straight away,
  // tracks the cursor alone and keeps no cells; of the calls above it makes only present and
  // flush.
  virtual TranscriptWriter* directTranscript() { return nullptr; }
  // A display that shows nothing at all (characters made without a dialogue): the console
  // writes nothing and calls none of the above.
  virtual bool drawsNothing() const { return false; }
  // The display is read out line by line (a screen reader, a braille display): menus and
  // tables come one entry a line, and a text too long for a row breaks between words.
  virtual bool accessible() const { return false; }
};

}  // namespace nocturne
