// Turns the bytes a terminal sends for key presses into Key events. A pure state machine: the
// reader feeds bytes as they arrive and, while a sequence is pending, waits a short time for
// more; when none come it calls timeout(), which settles what is held (a lone Esc, say).
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "console/keyboard.h"
#include "terminal/character_set.h"

namespace nocturne {

class KeyDecoder {
 public:
  // A lone Esc is told from the start of a sequence by this wait for the next byte: long
  // enough for a cursor key split by a slow remote link.
  static constexpr std::chrono::milliseconds kEscapeWait{100};
  // Once a sequence has begun (ESC [ or ESC O), the rest is expected; wait longer for it so that
  // a sequence split in transit is not taken apart into characters.
  static constexpr std::chrono::milliseconds kSequenceWait{300};

  explicit KeyDecoder(std::chrono::milliseconds escapeWait = kEscapeWait)
      : escapeWait_(escapeWait) {}
  // Characters come in the terminal's character set (UTF-8 by default).
  explicit KeyDecoder(CharacterSet set, std::chrono::milliseconds escapeWait = kEscapeWait)
      : set_(std::move(set)), escapeWait_(escapeWait) {}

  void feed(std::uint8_t byte);
  void feed(std::string_view bytes) {
    for (char c : bytes) feed(static_cast<std::uint8_t>(c));
  }
  // The held bytes are final: no more came within the wait.
  void timeout();

  // The next decoded key, oldest first.
  std::optional<Key> take();
  // Bytes are held that may be the start of a longer sequence.
  bool pending() const { return state_ != State::ground; }
  // How long to wait for the next byte before calling timeout(); zero when nothing is pending.
  std::chrono::milliseconds wait() const;
  // Drops the held bytes and the decoded keys not yet taken (typeahead discarded).
  void reset();

  // Where a cursor position report the terminal sent put the cursor: oldest first, consumed
  // like any other reply, without a key.
  struct Position {
    int row, column;
  };
  std::optional<Position> takePosition();

 private:
  enum class State {
    ground,
    character,  // the first bytes of a character of several
    escape,
    doubleEscape,
    csi,
    ss3,
    linuxFunction,
    string,        // a string from the terminal (DCS, OSC, APC), up to its terminator
    stringEscape,  // an Esc inside such a string: ST if a backslash follows
    mouse,
  };

  void ground(std::uint8_t byte);
  void characterBytes();
  void stringByte(std::uint8_t byte);
  void notAMouseReport();
  void notAString();
  void dropReply();
  void afterEscape(std::uint8_t byte);
  void sequenceByte(std::uint8_t byte);
  void emit(KeyCode code, std::uint8_t ch = 0);
  void finishCsi(std::uint8_t final);
  void finishSs3(std::uint8_t final);
  void finish(Key key);

  CharacterSet set_;
  std::chrono::milliseconds escapeWait_;
  State state_ = State::ground;
  // character: its bytes so far; csi/ss3: parameter and intermediate bytes; mouse: the report's
  // bytes; string: its bytes, the introducer first
  std::string held_;
  bool altPrefix_ = false;  // the sequence followed an extra ESC (Alt held with the key)
  std::deque<Key> keys_;
  std::deque<Position> positions_;
};

// The lone-Esc wait asked for by the ESCDELAY variable (milliseconds, as curses programs read
// it); the default when it is unset or not a number.
std::chrono::milliseconds escapeWaitFrom(const char* escdelay);

}  // namespace nocturne
