/*
 * Parses by recursive descent in one pass: readValue picks a reader by the value's first
 * character, and the object and array readers call it again for what they contain. All of them
 * move the shared position at_. A reader that returns false has recorded an error, and its callers
 * pass the false up without reading on. readAll then returns the values completed so far together
 * with that error.
 */
#include "sheet/json_reader.h"

#include <cmath>
#include <system_error>

#include "console/cp437.h"
#include "console/float_text.h"

namespace nocturne {
namespace {

// Deep enough for any character, shallow enough that hostile nesting cannot exhaust the stack.
constexpr int kMostDepth = 64;

// Good for one readAll, since at_ and error_ are not reset. The text is viewed, not copied, and
// must outlive the parser.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  JsonDocuments readAll() {
    JsonDocuments documents;
    skipBlanks();
    // Blank text gives no values and no error. For "1 [2" the result is the value 1 and an error
    // at offset 4.
    while (!error_ && at_ < text_.size()) {
      JsonValue value;
      if (readValue(value, 0)) documents.values.push_back(std::move(value));
      skipBlanks();
    }
    documents.error = error_;
    return documents;
  }

 private:
  bool fail(std::string what, std::size_t offset) {
    // Returns false so that a reader can record a fault and leave in one statement.
    if (!error_) error_ = JsonError{offset, std::move(what)};
    return false;
  }
  bool fail(std::string what) { return fail(std::move(what), at_); }

  void skipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }

  // Blanks are skipped even when c is not found, so a caller that then compares at_ with the
  // text's size sees whether anything is left.
  bool take(char c) {
    skipBlanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  bool readValue(JsonValue& value, int depth) {
    skipBlanks();
    value.offset = at_;
    if (at_ >= text_.size()) return fail("the text ends where a value should be");
    // The outermost value has depth 0, so 65 nested lists are accepted and a value inside the 65th
    // is refused.
    if (depth > kMostDepth) return fail("values nested too deep");
    const char c = text_[at_];
    if (c == '{') return readObject(value, depth);
    if (c == '[') return readArray(value, depth);
    if (c == '"') {
      value.type = JsonValue::Type::string;
      return readString(value.text);
    }
    if (c == '-' || (c >= '0' && c <= '9')) return readNumber(value);
    struct Word {
      std::string_view text;
      JsonValue::Type type;
      bool truth;
    };
    constexpr Word kWords[] = {{"true", JsonValue::Type::boolean, true},
                               {"false", JsonValue::Type::boolean, false},
                               {"null", JsonValue::Type::null, false}};
    for (const Word& word : kWords) {
      // Only the word's own length is compared: in [truex] the value true is read, and the list
      // reader then reports the x at offset 5.
      if (text_.substr(at_, word.text.size()) == word.text) {
        value.type = word.type;
        value.boolean = word.truth;
        at_ += word.text.size();
        return true;
      }
    }
    return fail("not a JSON value");
  }

  bool readObject(JsonValue& value, int depth) {
    value.type = JsonValue::Type::object;
    ++at_;
    // The empty object is settled before the loop, so a comma must be followed by another name:
    // {"a":1,} fails at its '}'.
    if (take('}')) return true;
    do {
      skipBlanks();
      if (at_ >= text_.size()) return fail("the text ends inside an object");
      if (text_[at_] != '"') return fail("a member's name is missing");
      std::string name;
      if (!readString(name)) return false;
      if (!take(':')) return fail("a ':' is missing after a member's name");
      JsonValue member;
      if (!readValue(member, depth + 1)) return false;
      // Both are added only once the member's value is complete, which keeps names and items the
      // same length, as member() needs.
      value.names.push_back(std::move(name));
      value.items.push_back(std::move(member));
    } while (take(','));
    if (take('}')) return true;
    return fail(at_ >= text_.size() ? "the text ends inside an object" : "a ',' or '}' is missing");
  }

  bool readArray(JsonValue& value, int depth) {
    value.type = JsonValue::Type::array;
    ++at_;
    if (take(']')) return true;
    do {
      JsonValue item;
      if (!readValue(item, depth + 1)) return false;
      value.items.push_back(std::move(item));
    } while (take(','));
    if (take(']')) return true;
    return fail(at_ >= text_.size() ? "the text ends inside a list" : "a ',' or ']' is missing");
  }

  // Four hexadecimal digits after "\u".
  bool readHex(char32_t& unit) {
    unit = 0;
    for (int k = 0; k < 4; ++k, ++at_) {
      if (at_ >= text_.size()) return fail("a \\u escape is cut short");
      const char c = text_[at_];
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return fail("a \\u escape is not four hexadecimal digits");
      // The first digit is the highest: 00e9 gives 0, 0, 14, then 14 * 16 + 9 = 233.
      unit = unit * 16 + static_cast<char32_t>(digit);
    }
    return true;
  }

  bool readEscape(std::string& out) {
    // The backslash, already passed by readString; errors about the escape as a whole point here.
    const std::size_t start = at_ - 1;
    if (at_ >= text_.size()) return fail("the text ends inside a string");
    const char c = text_[at_++];
    constexpr std::string_view kFrom = "\"\\/bfnrt";
    constexpr std::string_view kTo = "\"\\/\b\f\n\r\t";
    // The two strings run in parallel: 'n' is at index 5 of kFrom, and index 5 of kTo is the line
    // feed.
    if (const auto k = kFrom.find(c); k != std::string_view::npos) {
      out += kTo[k];
      return true;
    }
    if (c != 'u') return fail("an unknown escape in a string", start);
    char32_t unit = 0;
    if (!readHex(unit)) return false;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return fail("a lone low surrogate", start);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      char32_t low = 0;
      if (text_.substr(at_, 2) != "\\u") return fail("a high surrogate without its pair", start);
      at_ += 2;
      if (!readHex(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return fail("a high surrogate without its pair", start);
      // Each half carries 10 bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    cp437::appendUtf8(out, unit);
    return true;
  }

  bool readString(std::string& out) {
    // Kept at the opening quote, where an unclosed string is reported.
    const std::size_t start = at_++;
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c == '\\') {
        ++at_;
        if (!readEscape(out)) return false;
      } else if (c < 0x20) {
        return fail("a control character in a string");
      } else if (c < 0x80) {
        out += static_cast<char>(c);
        ++at_;
      } else {
        // A sequence is checked and then copied whole, so at_ never stops inside a character.
        const cp437::Utf8Step step = cp437::decodeUtf8(text_.substr(at_));
        if (step.status != cp437::Utf8Status::ok) return fail("a string is not UTF-8");
        out += text_.substr(at_, step.length);
        at_ += step.length;
      }
    }
    return fail("a string is not closed", start);
  }

  // The JSON grammar of a number, then its value as a single-precision number.
  bool readNumber(JsonValue& value) {
    const std::size_t start = at_;
    auto digits = [&] {
      const std::size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      return at_ > from;
    };
    if (text_[at_] == '-') ++at_;
    // A leading 0 is the whole integer part, so [012] fails at the 1 for want of a ',' or ']'.
    if (at_ < text_.size() && text_[at_] == '0')
      ++at_;
    else if (!digits())
      return fail("not a number", start);
    // The comma operator steps over the point before digits() looks for at least one digit, so
    // "1." is refused.
    if (at_ < text_.size() && text_[at_] == '.' && (++at_, !digits()))
      return fail("not a number", start);
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!digits()) return fail("not a number", start);
    }
    const std::string_view number = text_.substr(start, at_ - start);
    value.type = JsonValue::Type::number;
    // An infinite result counts as a fault too, so a number read successfully is finite.
    if (!float_text::read(number, value.number) || !std::isfinite(value.number))
      return fail("a number too large for a rating", start);
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::optional<JsonError> error_;
};

}  // namespace

// Anything but an object has no names and gives null. The pointer leads into items and holds only
// while this value is alive and unchanged.
const JsonValue* JsonValue::member(std::string_view name) const {
  const JsonValue* found = nullptr;
  for (std::size_t k = 0; k < names.size(); ++k)
    if (names[k] == name) found = &items[k];
  return found;
}

JsonDocuments readJsonValues(std::string_view text) {
  return Parser(text).readAll();
}

}  // namespace nocturne
