#include "terminal/key_decoder.h"

#include <algorithm>
#include <vector>

#include "console/cp437.h"

namespace nocturne {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::size_t kMaxParameters = 32;  // longer sequences are junk; they still end at a final
constexpr std::size_t kMaxString = 4096;    // of a terminal's string kept to give back as keys

// The numbers of a parameter string such as "1;5"; an empty field is 0. Nothing when the string
// holds anything but digits and separators (private sequences, intermediates): not a key.
std::optional<std::vector<int>> numbers(const std::string& parameters) {
  std::vector<int> result{0};
  for (char c : parameters) {
    if (c == ';') {
      result.push_back(0);
    } else if (c >= '0' && c <= '9') {
      if (result.back() < 100000) result.back() = result.back() * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return result;
}

bool isFunctionNumber(int n) {
  return (n >= 11 && n <= 15) || (n >= 17 && n <= 21) || (n >= 23 && n <= 26) || n == 28 ||
         n == 29 || (n >= 31 && n <= 34);
}

// xterm's modifier parameter is 1 + the sum of Shift 1, Alt 2, Ctrl 4; 1 means none.
constexpr int kNoModifier = 1;
constexpr int kCtrl = 5;

// The cursor keys, shared by the CSI and SS3 forms: "ESC [ D", "ESC O D", "ESC [ 1;5D" and the
// older "ESC [ 5D" and "ESC O 5D".
Key cursorKey(std::uint8_t final, const std::vector<int>& p) {
  int modifier = kNoModifier;
  if (p.size() >= 2) {
    modifier = p[1];
  } else if (p[0] > 1) {
    modifier = p[0];
  }
  if (modifier == 0) modifier = kNoModifier;
  KeyCode plain = KeyCode::other;
  KeyCode ctrl = KeyCode::other;
  switch (final) {
    case 'A':
      plain = KeyCode::up;
      break;
    case 'B':
      plain = KeyCode::down;
      break;
    case 'C':
      plain = KeyCode::right, ctrl = KeyCode::ctrlRight;
      break;
    case 'D':
      plain = KeyCode::left, ctrl = KeyCode::ctrlLeft;
      break;
    case 'H':
      plain = KeyCode::home;
      break;
    case 'F':
      plain = KeyCode::end, ctrl = KeyCode::ctrlEnd;
      break;
    default:
      break;
  }
  if (modifier == kNoModifier) return {plain};
  if (modifier == kCtrl) return {ctrl};
  return {KeyCode::other};
}

// The "ESC [ n ~" keys and the rxvt forms with "^" (Ctrl), "$" (Shift) and "@" (Ctrl+Shift).
Key tildeKey(std::uint8_t final, const std::vector<int>& p) {
  const int n = p[0];
  if (isFunctionNumber(n)) return {KeyCode::function};
  int modifier = p.size() >= 2 && p[1] != 0 ? p[1] : kNoModifier;
  if (final == '^') modifier = kCtrl;
  if (final == '$' || final == '@') return {KeyCode::other};
  const bool end = n == 4 || n == 8;
  if (modifier == kCtrl && end) return {KeyCode::ctrlEnd};
  if (modifier != kNoModifier) return {KeyCode::other};
  switch (n) {
    case 1:
    case 7:
      return {KeyCode::home};
    case 4:
    case 8:
      return {KeyCode::end};
    case 2:
      return {KeyCode::insert};
    case 3:
      return {KeyCode::del};
    default:
      return {KeyCode::other};
  }
}

// The application keypad (ESC O p is 0, ESC O M is Enter), which keypad transmit mode asks for.
std::optional<Key> keypadKey(std::uint8_t final) {
  if (final == 'M') return Key{KeyCode::enter};
  if (final >= 'p' && final <= 'y') return Key{KeyCode::character, std::uint8_t('0' + final - 'p')};
  constexpr std::string_view kSigns = "*+,-./";  // ESC O j to ESC O o
  if (final >= 'j' && final <= 'o')
    return Key{KeyCode::character, std::uint8_t(kSigns[final - 'j'])};
  if (final == 'X') return Key{KeyCode::character, '='};
  return std::nullopt;
}

}  // namespace

void KeyDecoder::emit(KeyCode code, std::uint8_t ch) {
  keys_.push_back({code, ch});
}

void KeyDecoder::finish(Key key) {
  keys_.push_back(altPrefix_ ? Key{KeyCode::other} : key);
  state_ = State::ground;
  held_.clear();
  altPrefix_ = false;
}

void KeyDecoder::feed(std::uint8_t byte) {
  switch (state_) {
    case State::ground:
      ground(byte);
      break;
    case State::character:
      held_ += static_cast<char>(byte);
      characterBytes();
      break;
    case State::escape:
      afterEscape(byte);
      break;
    case State::doubleEscape:
      if (byte == '[' || byte == 'O') {
        altPrefix_ = true;
        state_ = byte == '[' ? State::csi : State::ss3;
      } else {
        emit(KeyCode::escape);
        state_ = State::escape;
        afterEscape(byte);
      }
      break;
    case State::csi:
    case State::ss3:
    case State::linuxFunction:
      sequenceByte(byte);
      break;
    case State::mouse:
      // An X10 mouse report: three bytes of 32 or more after ESC [ M, then it is over. A
      // control byte among them shows that ESC [ M was a key (st's Ctrl+Delete outside keypad
      // transmit mode), and what came after it counts as keys.
      held_ += static_cast<char>(byte);
      if (byte < 0x20) return notAMouseReport();
      if (held_.size() == 3) finish({KeyCode::other});
      break;
    case State::string:
    case State::stringEscape:
      stringByte(byte);
      break;
  }
}

void KeyDecoder::ground(std::uint8_t byte) {
  if (byte >= 0x20 && byte < 0x7F) return emit(KeyCode::character, byte);
  if (byte >= 0x80) {
    held_.assign(1, static_cast<char>(byte));
    state_ = State::character;
    return characterBytes();
  }
  switch (byte) {
    case kEsc:
      state_ = State::escape;
      return;
    case 0x03:
      return emit(KeyCode::breakKey);
    case 0x1A:
      return emit(KeyCode::suspend);
    case '\r':
    case '\n':
      return emit(KeyCode::enter);
    case 0x7F:
    case 0x08:
      return emit(KeyCode::backspace);
    case '\t':
      return emit(KeyCode::tab);
    default:
      return emit(KeyCode::other);  // Ctrl+\ and the other control keys do nothing
  }
}

// Decodes the bytes held for a character once they are complete. A byte that cannot go on
// with them cuts the character off: what came before is dropped and that byte counts alone.
void KeyDecoder::characterBytes() {
  const auto step = set_.decode(held_);
  if (step.status == cp437::Utf8Status::incomplete) return;
  if (step.status == cp437::Utf8Status::invalid) {
    const auto last = static_cast<std::uint8_t>(held_.back());
    const bool cutOff = held_.size() > 1;
    finish({KeyCode::other});
    if (cutOff) ground(last);
    return;
  }
  // An 8-bit set's 0x80-0x9F are control characters, not keys to type.
  if (step.codePoint >= 0x80 && step.codePoint < 0xA0) return finish({KeyCode::other});
  const auto ch = cp437::fromUnicode(step.codePoint);
  finish(ch ? Key{KeyCode::character, *ch} : Key{KeyCode::refused});
}

void KeyDecoder::afterEscape(std::uint8_t byte) {
  held_.clear();
  if (byte == '[') {
    state_ = State::csi;
  } else if (byte == 'P' || byte == ']' || byte == '_') {  // DCS, OSC, APC
    held_.assign(1, static_cast<char>(byte));
    state_ = State::string;
  } else if (byte == 'O') {
    state_ = State::ss3;
  } else if (byte == kEsc) {
    state_ = State::doubleEscape;
  } else if ((byte >= 0x20 && byte < 0x7F) || byte == '\r' || byte == '\n' || byte == 0x7F ||
             byte == 0x08) {
    finish({KeyCode::alt, byte});  // Alt with a letter, or with Enter or Backspace
  } else {
    // Esc, then a key of its own that came within the wait (keys typed ahead over a slow line
    // arrive together): both count.
    emit(KeyCode::escape);
    state_ = State::ground;
    ground(byte);
  }
}

void KeyDecoder::sequenceByte(std::uint8_t byte) {
  if (state_ == State::linuxFunction) {
    if (byte >= 0x40 && byte <= 0x7E) {
      finish({byte >= 'A' && byte <= 'E' ? KeyCode::function : KeyCode::other});
      return;
    }
  } else if (state_ == State::csi && held_.empty() && byte == '[') {
    state_ = State::linuxFunction;  // the Linux console's F1-F5: ESC [ [ A to ESC [ [ E
    return;
  } else if (byte == '$' && state_ == State::csi && !held_.empty() && numbers(held_)) {
    finishCsi(byte);  // rxvt's Shift forms end in "$", which is otherwise an intermediate
    return;
  } else if (byte >= 0x20 && byte <= 0x3F) {
    if (held_.size() < kMaxParameters)
      held_ += static_cast<char>(byte);
    else
      held_ = "!";  // too long to be a key (or a reply): junk
    return;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    if (state_ == State::csi)
      finishCsi(byte);
    else
      finishSs3(byte);
    return;
  }
  // A control byte breaks the sequence off: what came so far is an unknown key, and the byte
  // counts on its own.
  finish({KeyCode::other});
  feed(byte);
}

// The finals that CSI and SS3 sequences share: the cursor keys, Home, End and F1-F4 (xterm's
// modified F1-F4 come as ESC [ 1;2P).
namespace {
std::optional<Key> sharedFinal(std::uint8_t final, const std::vector<int>& p) {
  switch (final) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'H':
    case 'F':
      return cursorKey(final, p);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Key{KeyCode::function};
    default:
      return std::nullopt;
  }
}

// Replies that a terminal sends to a query (this program's or another's) and that no key
// sends: private parameters "=", ">" and "?" (device attributes "CSI ? ... c", mode reports),
// device attributes and status reports, window reports, and cursor position reports
// "CSI row ; column R", except the one form xterm's modified F3 shares with them,
// "CSI 1 ; modifier R". (Mouse reports, "<" among them, are keys that do nothing.)
bool isReply(const std::string& parameters, std::uint8_t final) {
  if (!parameters.empty() && parameters[0] >= '=' && parameters[0] <= '?') return true;
  const auto p = numbers(parameters);
  if (!p) return false;
  switch (final) {
    case 'c':
      return !parameters.empty();  // a bare "CSI c" is rxvt's Shift+Right
    case 'n':
    case 't':
      return true;
    case 'R':
      return p->size() == 2 && !((*p)[0] == 1 && (*p)[1] >= 2 && (*p)[1] <= 16);
    default:
      return false;
  }
}
}  // namespace

void KeyDecoder::finishCsi(std::uint8_t final) {
  if (isReply(held_, final)) {
    if (final == 'R' && !altPrefix_) {
      if (const auto p = numbers(held_); p && p->size() == 2)
        positions_.push_back({(*p)[0], (*p)[1]});
    }
    return dropReply();
  }
  if (held_.empty()) {
    switch (final) {
      case 'M':
        state_ = State::mouse;  // its three bytes are still to come
        return;
      // st outside keypad transmit mode: Delete and Ctrl+End (and Insert below).
      case 'P':
        return finish({KeyCode::del});
      case 'J':
        return finish({KeyCode::ctrlEnd});
      default:
        break;
    }
  }
  if (final == 'h' && held_ == "4") return finish({KeyCode::insert});
  const auto p = numbers(held_);
  if (!p) return finish({KeyCode::other});
  if (auto key = sharedFinal(final, *p)) return finish(*key);
  switch (final) {
    case '~':
    case '^':
    case '$':
    case '@':
      return finish(tildeKey(final, *p));
    default:
      return finish({KeyCode::other});
  }
}

void KeyDecoder::finishSs3(std::uint8_t final) {
  const auto p = numbers(held_);
  if (!p) return finish({KeyCode::other});
  if (auto key = sharedFinal(final, *p)) return finish(*key);
  switch (final) {
    case 'c':
      return finish({KeyCode::ctrlRight});  // rxvt's Ctrl+arrows
    case 'd':
      return finish({KeyCode::ctrlLeft});
    default:
      break;
  }
  if (auto key = keypadKey(final); key && held_.empty()) return finish(*key);
  finish({KeyCode::other});
}

// A string from the terminal (a reply to another program's query, say) is consumed whole. Its
// bytes are printable up to the terminator (ST, or BEL after OSC): any other byte, or a pause,
// shows that Alt and a key were typed and then more keys, which count as typed.
void KeyDecoder::stringByte(std::uint8_t byte) {
  if (state_ == State::stringEscape) {
    if (byte == '\\') return dropReply();
    held_ += static_cast<char>(kEsc);
    held_ += static_cast<char>(byte);
    return notAString();
  }
  if (byte == 0x07) return dropReply();
  if (byte == kEsc) {
    state_ = State::stringEscape;
    return;
  }
  if (byte < 0x20 || byte == 0x7F) {
    held_ += static_cast<char>(byte);
    return notAString();
  }
  if (held_.size() < kMaxString) held_ += static_cast<char>(byte);
}

void KeyDecoder::notAString() {
  const std::string keys = held_.substr(1);
  finish({KeyCode::alt, static_cast<std::uint8_t>(held_[0])});
  feed(keys);
}

void KeyDecoder::notAMouseReport() {
  const std::string keys = held_;
  finish({KeyCode::other});
  feed(keys);
}

void KeyDecoder::dropReply() {
  state_ = State::ground;
  held_.clear();
  altPrefix_ = false;
}

void KeyDecoder::timeout() {
  switch (state_) {
    case State::ground:
      return;
    case State::string:
    case State::stringEscape:
      if (state_ == State::stringEscape) held_ += static_cast<char>(kEsc);
      notAString();
      return timeout();  // and whatever the replayed keys began is settled too
    case State::escape:
      emit(KeyCode::escape);
      break;
    case State::doubleEscape:
      emit(KeyCode::escape);
      emit(KeyCode::escape);
      break;
    case State::csi:
    case State::ss3:
      // "ESC [" or "ESC O" and nothing more: Alt with that key.
      if (held_.empty() && !altPrefix_)
        emit(KeyCode::alt, state_ == State::csi ? '[' : 'O');
      else
        emit(KeyCode::other);
      break;
    case State::mouse:
      // A report comes whole: bytes that trail in later were typed.
      notAMouseReport();
      return timeout();
    case State::character:
    case State::linuxFunction:
      emit(KeyCode::other);
      break;
  }
  state_ = State::ground;
  held_.clear();
  altPrefix_ = false;
}

std::optional<Key> KeyDecoder::take() {
  if (keys_.empty()) return std::nullopt;
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

std::chrono::milliseconds KeyDecoder::wait() const {
  switch (state_) {
    case State::ground:
      return std::chrono::milliseconds{0};
    case State::escape:
    case State::doubleEscape:
      return escapeWait_;
    default:
      return std::max(kSequenceWait, escapeWait_);
  }
}

std::chrono::milliseconds escapeWaitFrom(const char* escdelay) {
  constexpr int kLongest = 60000;  // a minute; poll() takes an int
  if (!escdelay || !*escdelay) return KeyDecoder::kEscapeWait;
  int ms = 0;
  for (const char* c = escdelay; *c; ++c) {
    if (*c < '0' || *c > '9') return KeyDecoder::kEscapeWait;
    ms = std::min(kLongest, ms * 10 + (*c - '0'));
  }
  return std::chrono::milliseconds{ms};
}

void KeyDecoder::reset() {
  state_ = State::ground;
  held_.clear();
  altPrefix_ = false;
  keys_.clear();
}

std::optional<KeyDecoder::Position> KeyDecoder::takePosition() {
  if (positions_.empty()) return std::nullopt;
  const Position p = positions_.front();
  positions_.pop_front();
  return p;
}

}  // namespace nocturne
