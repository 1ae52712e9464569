// Characters read back from what the program writes: the saved sheet (code page 437, CR LF,
// 40 lines), the text format (the same in UTF-8 with LF) or JSON (one object, or one per line;
// version 1 or 2), told apart by their content. Several sheets may follow one another, a blank
// line between them, as a batch writes them to one stream.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/character.h"

namespace nocturne {

struct ReadCharacter {
  Character character;
  std::optional<std::uint32_t> seed;  // the state its random picks started from, when known
};

struct ReadCharacters {
  std::vector<ReadCharacter> characters;
  // Empty, or what is wrong and where: "line 12: a rating is not a number", or for JSON
  // "byte 120: ...".
  std::string error;
};

ReadCharacters readCharacters(std::string_view bytes);

}  // namespace nocturne
