/*
 * Finds pieces of the sheet layout by group and name, reads a character's values through them and
 * strips the filler that fields carry. The pieces belong to the layout behind sheetFields(), and
 * callers get references or pointers to them, not copies.
 */
#include "sheet/sheet_values.h"

#include <stdexcept>

#include "console/console.h"
#include "console/float_text.h"

namespace nocturne {

const SheetPiece& field(FieldGroup group, std::string_view name) {
  // The first match is returned; asking for a name the layout lacks is a programming mistake,
  // hence the logic_error.
  for (const SheetPiece* piece : sheetFields())
    if (piece->group == group && piece->name == name) return *piece;
  throw std::logic_error("the sheet has no such field");
}

std::vector<const SheetPiece*> fieldsOf(FieldGroup group) {
  std::vector<const SheetPiece*> found;
  for (const SheetPiece* piece : sheetFields())
    if (piece->group == group) found.push_back(piece);
  return found;
}

std::string_view rawText(const SheetPiece& piece, const Character& character) {
  return piece.text(character, piece.slot);
}

float rating(const SheetPiece& piece, const Character& character) {
  return piece.number(character, piece.slot);
}

std::string identityValue(std::string_view text) {
  std::string value = trimRight(text);
  if (value.find_first_not_of('_') == std::string::npos) return {};
  return value;
}

std::string enteredValue(std::string_view text) {
  // Blanks are not trimmed before this test, so "__  " gives "__" here, where identityValue gives
  // an empty string.
  if (text.find_first_not_of('_') == std::string_view::npos) return {};
  return trimRight(text);
}

bool holdsNoName(std::string_view text) {
  // The length 2 is passed because the NUL would otherwise end the literal.
  return text.find_first_not_of(std::string_view("\0 ", 2)) == std::string_view::npos;
}

std::string derangementValue(std::string_view text) {
  std::string value = trimRight(text);
  // For underscores alone the search gives npos, and npos + 1 is 0, so everything is erased.
  value.erase(value.find_last_not_of('_') + 1);
  if (!value.empty() && value.back() == ',') value.pop_back();
  return value;
}

std::string roadName(std::string_view text) {
  const auto colon = text.find(':');
  return colon == std::string_view::npos ? std::string() : trimRight(text.substr(0, colon));
}

std::vector<std::pair<std::string, int>> countedSlots(FieldGroup group, const Character& c) {
  std::vector<std::pair<std::string, int>> counted;
  for (const SheetPiece* piece : fieldsOf(group)) {
    std::string name = trimRight(rawText(*piece, c));
    if (holdsNoName(name)) continue;
    bool known = false;
    // Slots holding A, B, A give (A, 2), (B, 1).
    for (auto& [seen, count] : counted)
      if (seen == name) ++count, known = true;
    if (!known) counted.emplace_back(std::move(name), 1);
  }
  return counted;
}

std::string numberString(float value) {
  return float_text::shortest(value);
}

}  // namespace nocturne
