// The character sheet layout, defined once: 46 lines of pieces, with border glyphs that a
// SheetStyle turns into code page 437 box drawing (screen) or ASCII (file).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "record/character.h"

namespace nocturne {

enum class SheetStyle { screen, file };

// What a field of the sheet belongs to, for the writers that name every field (JSON, Markdown).
enum class FieldGroup {
  none,       // a literal
  identity,   // the six free-text fields; a row of underscores means left empty
  character,  // the other single fields: sex, generation, clan, derangement, road, ...
  physical,
  social,
  mental,
  disciplines,  // one slot per point spent, a name each
  talents,
  skills,
  knowledges,
  backgrounds,  // one slot per point spent, a name each
  virtues,
};

struct SheetPiece {
  enum class Kind {
    literal,     // text, border glyphs written as the Unicode box-drawing characters
    fixedField,  // a FixedText of the record, at its full width
    textField,   // a variable-length text of the record, as long as it is
    number,      // a number in the console's number format, with its trailing blank
    generation,  // the generation number, plus one blank when it is below 10
  };
  Kind kind = Kind::literal;
  std::string_view literal;
  // The field, read from the record; slot picks the entry of a field that has several.
  std::string_view (*text)(const Character&, std::size_t slot) = nullptr;
  float (*number)(const Character&, std::size_t slot) = nullptr;
  std::size_t slot = 0;
  FieldGroup group = FieldGroup::none;
  // The field's name: a key for the identity and character fields, the rating's name on the
  // sheet for Attributes, Abilities and Virtues; empty for the slots of a list.
  std::string_view name{};
  // The same field written, for reading a character back: a text assigned as the record's field
  // takes it (a FixedText cuts and pads), a number as the sheet shows it (the generation sets
  // the Generation Background's dots it comes from).
  void (*setText)(Character&, std::size_t slot, std::string_view) = nullptr;
  void (*setNumber)(Character&, std::size_t slot, float) = nullptr;
  // A text field's width: a FixedText's; for a variable-length text, the width of every text the
  // steps store there (it is empty before they store one).
  std::size_t width = 0;
};

using SheetLine = std::vector<SheetPiece>;

inline constexpr int kSheetLineCount = 46;
inline constexpr int kSheetPageLength = 23;
// The saved sheet's lines, and how many of them make its first part (sheet lines 1-18), which
// is written before the rest.
inline constexpr std::size_t kFileLineCount = 40;
inline constexpr std::size_t kFileFirstPartLines = 18;

// The 46 sheet lines, in order.
const std::vector<SheetLine>& sheetLines();

// The lines of the saved sheet, in order: sheet lines 1-18 and 25-43, a line of their own that
// closes the Backgrounds box, a blank framed line and the bottom border.
const std::vector<const SheetLine*>& fileLines();

// Every field piece of the sheet (everything but literals), in the order of the saved file.
const std::vector<const SheetPiece*>& sheetFields();

// The words of the key prompt at the foot of each page, without the frame around them.
std::string_view keyPromptWords();

// What a field is called when it is named on its own: its name with a capital first letter
// ("name" is Name, "Self-Control" stays); empty for the slots of a list.
std::string fieldLabel(const SheetPiece& piece);

// A literal with its glyphs in the given style.
std::string styled(std::string_view literal, SheetStyle style);

// The text of a piece: a styled literal, a field as it is held, or a number as the console
// prints it (trailing blank included, and the generation's extra blank below 10).
std::string pieceText(const SheetPiece& piece, const Character& character, SheetStyle style);

// The generation piece is followed by one extra blank when its value is below 10.
inline bool extraBlankAfter(const SheetPiece& piece, float value) {
  return piece.kind == SheetPiece::Kind::generation && value < 10;
}

// A whole line as one text in the given style, numbers in the console's number format.
std::string lineText(const SheetLine& line, const Character& character, SheetStyle style);

// The saved file's bytes for its lines first to end - 1 (from 0), each ended by CR LF.
std::string fileBytes(const Character& character, std::size_t first = 0,
                      std::size_t end = kFileLineCount);

}  // namespace nocturne
