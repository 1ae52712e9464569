// Code page 437, the console's character set, and its mapping to Unicode and UTF-8.
#pragma once

#include <array>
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

// Each byte's glyph (toUnicode) in UTF-8, made once: at most three bytes, padded with zeros,
// the length in the fourth, so that a writer can copy four bytes and move on by the length.
extern const std::array<std::array<char, 4>, 256> kUtf8Glyphs;
inline std::string_view utf8Glyph(std::uint8_t byte) {
  return {kUtf8Glyphs[byte].data(), static_cast<std::size_t>(kUtf8Glyphs[byte][3])};
}

// The ASCII character the saved sheet draws a box-drawing character with, by the lines that
// leave it ('|', '-', '/', '\'); 0 for any other character.
char asciiBorder(std::uint8_t byte);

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
