// Names for the cases of parameterised tests, made of what the case is about (a reply, a number,
// the arguments), so that a name stays the same from build to build and --gtest_filter finds
// it. GoogleTest refuses a name given twice, so two cases that would read alike show at once.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

namespace nocturne::testing {

// Letters and digits as they are, a blank as "_", the usual punctuation spelled out and any
// other byte as x and its hex code; nothing at all as "empty". Long texts are cut, their length
// kept in the name.
inline std::string caseName(std::string_view text) {
  if (text.empty()) return "empty";
  constexpr std::size_t kLongest = 40;
  std::string name;
  for (const char c : text.substr(0, kLongest)) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= 'a' && byte <= 'z')) {
      name += c;
      continue;
    }
    switch (c) {
      case ' ':
        name += '_';
        break;
      case '-':
        name += "minus";
        break;
      case '+':
        name += "plus";
        break;
      case '.':
        name += "dot";
        break;
      case ',':
        name += "comma";
        break;
      case '&':
        name += "amp";
        break;
      case '"':
        name += "quote";
        break;
      case '\'':
        name += "apos";
        break;
      case '=':
        name += "eq";
        break;
      case '/':
        name += "slash";
        break;
      case '\t':
        name += "tab";
        break;
      case '\n':
        name += "lf";
        break;
      case '\r':
        name += "cr";
        break;
      default: {
        char hex[4];
        std::snprintf(hex, sizeof hex, "x%02X", byte);
        name += hex;
      }
    }
  }
  if (text.size() > kLongest) name += "_etc" + std::to_string(text.size());
  return name;
}

// A number in the fewest digits that read back as the same float, then as above.
inline std::string caseName(float value) {
  char text[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return caseName(std::string_view(text));
}

// Several texts, each named as above, joined by "__".
inline std::string caseName(std::initializer_list<std::string_view> texts) {
  std::string name;
  for (const std::string_view text : texts) {
    if (!name.empty()) name += "__";
    name += caseName(text);
  }
  return name.empty() ? "none" : name;
}

}  // namespace nocturne::testing
