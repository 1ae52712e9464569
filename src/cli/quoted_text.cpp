/*
 * Walks the text one decoded character at a time and picks a form for each: a letter escape, a hex
 * escape or its own bytes. A byte that does not decode is escaped alone, and decoding resumes at
 * the next one.
 */
#include "cli/quoted_text.h"

#include <cstdio>

#include "console/cp437.h"

namespace nocturne::cli {
namespace {

// The characters that reorder the text shown after them.
bool reorders(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
         c == 0x200F || c == 0x061C;
}

void appendEscape(std::string& out, const char* format, unsigned value) {
  char escape[12];
  std::snprintf(escape, sizeof escape, format, value);
  out += escape;
}

}  // namespace

std::string quotedText(std::string_view text) {
  // The two strings run in parallel: tab is at index 2 in both, giving "\t".
  constexpr std::string_view kNamed = "\a\b\t\n\v\f\r\x1B";
  constexpr std::string_view kLetters = "abtnvfre";
  std::string out = "'";
  while (!text.empty()) {
    const cp437::Utf8Step step = cp437::decodeUtf8(text);
    const auto byte = static_cast<unsigned char>(text[0]);
    // A zero length counts as a failure too, since removing nothing would loop forever.
    if (step.status != cp437::Utf8Status::ok || step.length == 0) {
      appendEscape(out, "\\x%02x", byte);
      text.remove_prefix(1);
      continue;
    }
    const char32_t c = step.codePoint;
    // Tested before the cast: U+0109 narrowed to a char would pass for a tab.
    if (const std::size_t named = c < 0x80 ? kNamed.find(static_cast<char>(c)) : kNamed.npos;
        named != std::string_view::npos) {
      out += '\\';
      out += kLetters[named];
    } else if (c < 0x20 || c == 0x7F) {
      appendEscape(out, "\\x%02x", static_cast<unsigned>(c));
    } else if ((c >= 0x80 && c < 0xA0) || reorders(c)) {
      appendEscape(out, "\\u%04x", static_cast<unsigned>(c));
    } else {
      out += text.substr(0, step.length);
    }
    text.remove_prefix(step.length);
  }
  return out + '\'';
}

}  // namespace nocturne::cli
