/*
 * Converts between code page 437 bytes, Unicode characters and UTF-8 by lookups in tables that are
 * fixed at compile time. Two glyph strings, one for the control bytes and one for the upper half,
 * are the source from which the reverse table and the ready-made UTF-8 glyphs are derived. Text
 * for the screen shows control bytes as glyphs, while text files keep them as they are, so the two
 * conversions are not interchangeable. Reading a UTF-8 file back decodes one character at a time
 * and stops at the first that cannot be turned into a byte.
 */
#include "console/cp437.h"

#include <algorithm>
#include <array>

namespace nocturne::cp437 {
namespace {

constexpr char32_t kLow[] = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr char32_t kHigh[] =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// 32 glyphs and 128 glyphs, each with the string's terminator. A glyph lost or added while editing
// would shift the bytes after it, and this stops the build instead.
static_assert(sizeof(kLow) / sizeof(char32_t) == 33);
static_assert(sizeof(kHigh) / sizeof(char32_t) == 129);

// Every character of the upper half lies below this; the table maps each to its byte (0: none).
constexpr char32_t kTableEnd = 0x2600;
constexpr auto kFromUnicode = [] {
  std::array<std::uint8_t, kTableEnd> table{};
  // Stops before 127, which is shown as the house and so has no printable character to map back
  // from.
  for (int c = 32; c < 127; ++c) table[c] = static_cast<std::uint8_t>(c);
  for (int i = 0; i < 128; ++i) table[kHigh[i]] = static_cast<std::uint8_t>(128 + i);
  return table;
}();

// Byte 127 has to be tested before the plain ASCII range, which would otherwise return it as a
// control character.
constexpr char32_t unicodeOf(std::uint8_t byte) {
  if (byte < 32) return kLow[byte];
  if (byte == 127) return U'⌂';
  if (byte < 128) return byte;
  return kHigh[byte - 128];
}

}  // namespace

char32_t toUnicode(std::uint8_t byte) {
  return unicodeOf(byte);
}

std::optional<std::uint8_t> fromUnicode(char32_t codePoint) {
  // The range test comes first because it guards the index. A 0 in the table can stand for "none"
  // since byte 0 is never stored there.
  if (codePoint >= kTableEnd || kFromUnicode[codePoint] == 0) return std::nullopt;
  return kFromUnicode[codePoint];
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

namespace {

// Box drawing, 0xB3 to 0xDA, as the saved sheet draws it: a vertical line or a tee on the side
// '|', a horizontal line, a tee up or down and a cross '-', and the corners '/' and '\' as they
// meet (top left '/', top right '\', bottom left '\', bottom right '/').
constexpr std::string_view kBoxAscii =
    "||||\\\\||\\//"  // B3-BD: │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜
    "/\\"             // BE-BF: ╛ ┐
    "\\--|--||\\/"    // C0-C9: └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔
    "--|---"          // CA-CF: ╩ ╦ ╠ ═ ╬ ╧
    "---\\\\//--/"    // D0-D9: ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘
    "/";              // DA: ┌
static_assert(kBoxAscii.size() == 0xDA - 0xB3 + 1);

}  // namespace

// Made when the program is compiled, so that it is there before any code runs.
constexpr std::array<std::array<char, 4>, 256> kUtf8Glyphs = [] {
  std::array<std::array<char, 4>, 256> table{};
  for (int b = 0; b < 256; ++b) {
    const char32_t c = unicodeOf(static_cast<std::uint8_t>(b));
    auto& g = table[b];
    if (c < 0x80) {
      // Byte 0 also gets length 1 here, as its glyph is a blank.
      g = {static_cast<char>(c), 0, 0, 1};
    } else if (c < 0x800) {
      g = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), 0, 2};
    } else {
      // Three bytes are enough, since no glyph reaches U+10000. Byte 0xC4 is U+2500, which becomes
      // E2 94 80 with length 3.
      g = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
           static_cast<char>(0x80 | (c & 0x3F)), 3};
    }
  }
  return table;
}();

char asciiBorder(std::uint8_t byte) {
  // 0xC9 (╔) gives index 22, which holds '/', the top left corner.
  return byte >= 0xB3 && byte <= 0xDA ? kBoxAscii[byte - 0xB3] : '\0';
}

std::string toUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) out += utf8Glyph(static_cast<std::uint8_t>(c));
  return out;
}

std::string textFileToUtf8(std::string_view text) {
  // ASCII, as most texts are, is its own UTF-8.
  const auto ascii = [](char c) { return static_cast<std::uint8_t>(c) < 0x80; };
  if (std::all_of(text.begin(), text.end(), ascii)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  // Goes to kHigh directly instead of through toUtf8, which would turn line ends and tabs into
  // glyphs.
  for (char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80)
      out += c;
    else
      appendUtf8(out, kHigh[byte - 128]);
  }
  return out;
}

FromUtf8 textFileFromUtf8(std::string_view utf8) {
  FromUtf8 out{{}, 0};
  out.bytes.reserve(utf8.size());
  // bad serves as the read position too, so an early return already leaves it at the offending
  // character, and a full pass leaves it at the size of the text.
  while (out.bad < utf8.size()) {
    const Utf8Step step = decodeUtf8(utf8.substr(out.bad));
    if (step.status != Utf8Status::ok) return out;
    if (step.codePoint < 0x80) {
      out.bytes += static_cast<char>(step.codePoint);
    } else {
      const std::optional<std::uint8_t> byte = fromUnicode(step.codePoint);
      if (!byte || *byte < 0x80) return out;
      out.bytes += static_cast<char>(*byte);
    }
    out.bad += step.length;
  }
  return out;
}

Utf8Step decodeUtf8(std::string_view bytes) {
  if (bytes.empty()) return {Utf8Status::incomplete, 0, 0};
  const auto first = static_cast<std::uint8_t>(bytes[0]);
  if (first < 0x80) return {Utf8Status::ok, first, 1};
  std::size_t length;
  char32_t value;
  char32_t minimum;
  // C0 and C1 are left out because they could only start overlong forms of ASCII; the F4 limit
  // below likewise excludes starts beyond U+10FFFF.
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2, value = first & 0x1F, minimum = 0x80;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3, value = first & 0x0F, minimum = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4, value = first & 0x07, minimum = 0x10000;
  } else {
    return {Utf8Status::invalid, 0, 1};
  }
  for (std::size_t i = 1; i < length; ++i) {
    // Checked byte by byte, so a wrong byte before the cut is reported as invalid and not as
    // incomplete.
    if (i >= bytes.size()) return {Utf8Status::incomplete, 0, 0};
    const auto next = static_cast<std::uint8_t>(bytes[i]);
    if ((next & 0xC0) != 0x80) return {Utf8Status::invalid, 0, 1};
    value = (value << 6) | (next & 0x3F);
  }
  // Refuses overlong forms, values past Unicode's end and surrogates. E0 80 80 has the right shape
  // but decodes to 0, below the minimum of 0x800.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return {Utf8Status::invalid, 0, 1};
  }
  return {Utf8Status::ok, value, length};
}

}  // namespace nocturne::cp437
