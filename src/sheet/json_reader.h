// Reading JSON text into values, for the characters the program wrote as JSON: objects keep
// their members in order, numbers are single-precision like every number of a character, and
// every value knows the byte it starts at, for the messages.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nocturne {

struct JsonValue {
  enum class Type { null, boolean, number, string, array, object };
  Type type = Type::null;
  std::size_t offset = 0;  // of the value's first byte in the text read
  bool boolean = false;
  float number = 0;
  std::string text;                // a string's UTF-8
  std::vector<JsonValue> items;    // an array's items, or an object's member values
  std::vector<std::string> names;  // an object's member names, one for each item

  // The member of that name, or nothing (an object's last member of the name wins, as most
  // readers have it).
  const JsonValue* member(std::string_view name) const;
};

struct JsonError {
  std::size_t offset = 0;
  std::string what;
};

// Reads the values of a text holding one or more of them, separated by white space (JSON
// Lines among them). Stops at the first fault, which error then names.
struct JsonDocuments {
  std::vector<JsonValue> values;
  std::optional<JsonError> error;
};
JsonDocuments readJsonValues(std::string_view text);

}  // namespace nocturne
