#include "sheet/sheet.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "console/menu_layout.h"
#include "sheet/sheet_layout.h"

namespace nocturne {
namespace {

// Piece by piece, so the console's fit rule decides where a line too long for a row breaks.
void drawLine(Console& console, const SheetLine& line, const Character& character) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const SheetPiece& piece = line[i];
    const bool last = i + 1 == line.size();
    if (piece.kind == SheetPiece::Kind::number || piece.kind == SheetPiece::Kind::generation) {
      const float value = piece.number(character, piece.slot);
      console.printNumber(value);
      if (extraBlankAfter(piece, value)) console.printText(" ");
      if (last) console.printLine();
    } else if (last) {
      console.printLine(pieceText(piece, character, SheetStyle::screen));
    } else {
      console.printText(pieceText(piece, character, SheetStyle::screen));
    }
  }
}

void drawPage(Console& console, const Character& character, std::size_t first) {
  const std::vector<SheetLine>& lines = sheetLines();
  for (std::size_t n = first; n < first + kSheetPageLength; ++n)
    drawLine(console, lines[n], character);
}

// Read out line by line, the fields of a page come under short headings, one "Label: value"
// a line, each column of the sheet read down before the next.
enum class Section {
  identity,
  attributes,
  abilities,
  disciplines,
  backgrounds,
  virtues,
  road,
  derangement
};
constexpr std::array<std::string_view, 8> kHeadings = {
    "Identity",    "Attributes", "Abilities", "Disciplines",
    "Backgrounds", "Virtues",    "Road",      "Derangement",
};

Section sectionOf(const SheetPiece& piece) {
  switch (piece.group) {
    case FieldGroup::none:
    case FieldGroup::identity:
      return Section::identity;
    case FieldGroup::character:
      if (piece.name == "road" || piece.name == "willpower") return Section::road;
      if (piece.name == "derangement") return Section::derangement;
      return Section::identity;
    case FieldGroup::physical:
    case FieldGroup::social:
    case FieldGroup::mental:
      return Section::attributes;
    case FieldGroup::disciplines:
      return Section::disciplines;
    case FieldGroup::talents:
    case FieldGroup::skills:
    case FieldGroup::knowledges:
      return Section::abilities;
    case FieldGroup::backgrounds:
      return Section::backgrounds;
    case FieldGroup::virtues:
      return Section::virtues;
  }
  return Section::identity;
}

std::string spokenField(const SheetPiece& piece, const Character& character) {
  const std::string value = piece.text != nullptr
                                ? spokenValue(piece.text(character, piece.slot))
                                : spokenNumber(piece.number(character, piece.slot));
  return spokenItem(fieldLabel(piece), value);
}

void speakPage(Console& console, const Character& character, std::size_t first) {
  std::array<std::vector<const SheetPiece*>, kHeadings.size()> sections;
  const std::vector<SheetLine>& lines = sheetLines();
  for (std::size_t n = first; n < first + kSheetPageLength; ++n)
    for (const SheetPiece& piece : lines[n])
      if (piece.kind != SheetPiece::Kind::literal)
        sections[static_cast<std::size_t>(sectionOf(piece))].push_back(&piece);
  for (std::size_t s = 0; s < sections.size(); ++s) {
    if (sections[s].empty()) continue;
    // The sheet's rows run across its columns (Physical, Social, Mental): by group, in order.
    std::stable_sort(sections[s].begin(), sections[s].end(),
                     [](const SheetPiece* a, const SheetPiece* b) { return a->group < b->group; });
    console.printLine(kHeadings[s]);
    for (const SheetPiece* piece : sections[s]) console.printLine(spokenField(*piece, character));
  }
  std::string_view prompt = keyPromptWords();
  prompt.remove_prefix(std::min(prompt.find_first_not_of('<'), prompt.size()));
  prompt = prompt.substr(0, prompt.find_last_not_of('>') + 1);
  console.printLine(prompt);
}

}  // namespace

void showSheet(Console& console, const Character& character) {
  for (std::size_t page = 0; page < kSheetLineCount / kSheetPageLength; ++page) {
    if (console.accessible())
      speakPage(console, character, page * kSheetPageLength);
    else
      drawPage(console, character, page * kSheetPageLength);
    console.waitKey();
  }
}

}  // namespace nocturne
