// The fields of the sheet as values, read off the sheet layout without its padding: what the
// writers that name every field (JSON, Markdown, PDF) print. Texts stay in code page 437.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "record/character.h"
#include "sheet/sheet_layout.h"

namespace nocturne {

// The field piece of the group with the name; there is one for every name a writer asks for.
const SheetPiece& field(FieldGroup group, std::string_view name);

// The field pieces of a group, in the order of the saved file.
std::vector<const SheetPiece*> fieldsOf(FieldGroup group);

std::string_view rawText(const SheetPiece& piece, const Character& character);
float rating(const SheetPiece& piece, const Character& character);

// An identity field left empty holds a row of underscores, a line to write on: empty here.
std::string identityValue(std::string_view text);

// An identity field as the reply entered it, cut to the field: empty for the full row of
// underscores an empty reply leaves, otherwise the field without its trailing blanks.
std::string enteredValue(std::string_view text);

// A list's slot holds no name: empty, or only NULs (never assigned) and blanks.
bool holdsNoName(std::string_view text);

// "Amnesia,______________" is Amnesia; the default row of underscores is no derangement.
std::string derangementValue(std::string_view text);

// "Devil:  8" is the Road of the Devil; a text without its label names no road.
std::string roadName(std::string_view text);

// The names in the slots of a list, each with the number of slots that hold it, in the order
// they first appear. A slot that holds no name (empty, or never assigned) is left out.
std::vector<std::pair<std::string, int>> countedSlots(FieldGroup group, const Character& c);

// A number as the shortest text that reads back as the same single-precision value.
std::string numberString(float value);

}  // namespace nocturne
