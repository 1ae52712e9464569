// Code page 437, the console's character set, and its mapping to Unicode and UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nocturne::cp437 {

// The Unicode character a byte is shown as: byte 0 as a blank, bytes 1-31 and 127 as their
// glyphs (smileys, arrows, the house), never as control characters.
char32_t toUnicode(std::uint8_t byte);

// The byte for a Unicode character among the printable ones (32-126 and 128-255); nothing for
// a character the code page lacks and for the glyphs of the control bytes.
std::optional<std::uint8_t> fromUnicode(char32_t codePoint);

void appendUtf8(std::string& out, char32_t codePoint);

// Each byte of a code page 437 text as its Unicode character, in UTF-8.
std::string toUtf8(std::string_view text);

// A code page 437 text file's bytes in UTF-8, read as a text: ASCII bytes, control bytes
// included, stay themselves; the bytes from 128 up become their Unicode characters.
std::string textFileToUtf8(std::string_view text);

// The reverse of textFileToUtf8: the code page 437 bytes of a UTF-8 text. bad is then the size
// of the text; or, when a character cannot be decoded or has no byte in the code page, its
// offset, and the bytes stop there.
struct FromUtf8 {
  std::string bytes;
  std::size_t bad;
};
FromUtf8 textFileFromUtf8(std::string_view utf8);

// One step of UTF-8 decoding. Invalid: the first byte cannot start a character or the
// sequence is malformed; length is then 1. Incomplete: a valid start cut off by the end.
enum class Utf8Status { ok, invalid, incomplete };
struct Utf8Step {
  Utf8Status status;
  char32_t codePoint;
  std::size_t length;
};
Utf8Step decodeUtf8(std::string_view bytes);

}  // namespace nocturne::cp437
