// The terminal's character set, as the locale names it, and the two conversions between it and
// the console's code page 437: the bytes each cell is drawn with, and the character that the
// bytes of a key stand for. UTF-8 is done here; every other set goes through iconv(3).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/cp437.h"

namespace nocturne {

class CharacterSet {
 public:
  // How a set other than UTF-8 is reached: through iconv, or not at all, for a statically
  // linked program, whose C library must not load the iconv modules of another C library (the
  // system's, of whatever version).
  enum class Conversions { iconv, none };

  // UTF-8, also for a locale that says nothing about the terminal (C, POSIX).
  CharacterSet();
  // The set of this name (as nl_langinfo(CODESET) gives it). A set other than UTF-8 that cannot
  // be converted to is taken as ASCII, which every terminal shows: the glyphs are ASCII, the
  // borders the saved sheet's, and a typed byte above 0x7F starts no character.
  explicit CharacterSet(const std::string& name, Conversions conversions = Conversions::iconv);

  // The set of the locale the environment chooses for LC_CTYPE. The program's own locale is
  // left as "C", so nothing else changes its behaviour with the environment.
  static CharacterSet fromLocale(Conversions conversions = Conversions::iconv);

  bool isUtf8() const { return utf8_; }
  // The name it was made from ("UTF-8" for UTF-8).
  const std::string& name() const { return name_; }

  // The bytes that draw a code page 437 character: its Unicode character in this set; where the
  // set lacks it, the saved sheet's ASCII border character for box drawing and "?" for anything
  // else. Never a control byte, and in a set of one byte per character never a byte 0x80-0x9F,
  // which a terminal would take for a control.
  std::string_view glyph(std::uint8_t ch) const { return glyphs_[ch]; }

  // The character at the start of bytes typed on the terminal: ok with the Unicode character
  // and its length; incomplete while more bytes may complete it; invalid (length 1) when no
  // character of the set starts so.
  cp437::Utf8Step decode(std::string_view bytes) const;

  // Text of the terminal in UTF-8: the complete characters at the start of bytes, taken out of
  // it (a character cut off stays for the bytes still to come); a byte that starts none becomes
  // U+FFFD.
  std::string toUtf8(std::string& bytes) const;
  // UTF-8 text of code page 437 characters (the transcript) in this set, each character as its
  // glyph; ASCII as it is.
  std::string fromUtf8(std::string_view utf8) const;
  // UTF-8 text exactly in this set, as a file name is written in it; nothing when the set lacks
  // one of its characters. Unchanged where the set is UTF-8 or cannot be converted to.
  std::optional<std::string> encode(std::string_view utf8) const;

 private:
  bool utf8_ = true;
  std::string name_ = "UTF-8";
  std::array<std::string, 256> glyphs_;
  std::shared_ptr<void> fromSet_;
  std::shared_ptr<void> toSet_;  // iconv from UTF-8 to this set, likewise  // iconv from this set
                                 // to UTF-32LE, shared by copies; none: ASCII
};

}  // namespace nocturne
