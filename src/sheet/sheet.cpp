/*
 * Shows a character on the console a page at a time, with a key wait after each. On an ordinary
 * console the pieces of the layout's lines are printed in place; on an accessible one the same
 * pieces are regrouped into sections and printed as one labelled value a line. Both ways read the
 * table from sheetLines(), and the spoken one keeps pointers into it while it sorts a page's
 * fields.
 */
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
      // A number has no printLine of its own, so in last place it needs this call to end the row.
      if (last) console.printLine();
    } else if (last) {
      console.printLine(pieceText(piece, character, SheetStyle::screen));
    } else {
      console.printText(pieceText(piece, character, SheetStyle::screen));
    }
  }
}

// A whole page must follow first in the table, since lines[n] is not checked against its size.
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
// Indexed by the value of Section, so the order must follow the enumerators; speakPage also takes
// its number of sections from here.
constexpr std::array<std::string_view, 8> kHeadings = {
    "Identity",    "Attributes", "Abilities", "Disciplines",
    "Backgrounds", "Virtues",    "Road",      "Derangement",
};

Section sectionOf(const SheetPiece& piece) {
  switch (piece.group) {
    case FieldGroup::none:
    case FieldGroup::identity:
      return Section::identity;
    // This group feeds three headings, so the field's name decides; those not named here, such as
    // sex and clan, join Identity.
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
  // A piece without a text function must have a number function, as that one is called unchecked.
  const std::string value = piece.text != nullptr
                                ? spokenValue(piece.text(character, piece.slot))
                                : spokenNumber(piece.number(character, piece.slot));
  return spokenItem(fieldLabel(piece), value);
}

// The captions over a section's columns, in the sheet's own words: those of the line above its
// first field, inside the first box ("Physical     Social      Mental").
std::vector<std::string> columnCaptions(const SheetLine& above) {
  constexpr std::string_view kBorder = "║";
  std::vector<std::string> words;
  if (above.empty() || above.front().kind != SheetPiece::Kind::literal) return words;
  std::string_view box = above.front().literal;
  if (!box.starts_with(kBorder)) return words;
  box.remove_prefix(kBorder.size());
  // Without a second border, find gives npos and substr keeps the rest of the line.
  box = box.substr(0, box.find(kBorder));
  // Splits at blanks, so a caption of two words would count as two and fail speakPage's comparison
  // with the number of groups.
  for (std::size_t at = box.find_first_not_of(' '); at != std::string_view::npos;) {
    const std::size_t end = std::min(box.find(' ', at), box.size());
    words.emplace_back(box.substr(at, end - at));
    at = box.find_first_not_of(' ', end);
  }
  return words;
}

void speakPage(Console& console, const Character& character, std::size_t first) {
  // Hides the enum of the same name in this function; sectionOf still returns the enum, whose
  // value is the index into sections.
  struct Section {
    std::vector<const SheetPiece*> fields;
    std::size_t firstLine = 0;
  };
  std::array<Section, kHeadings.size()> sections;
  const std::vector<SheetLine>& lines = sheetLines();
  for (std::size_t n = first; n < first + kSheetPageLength; ++n)
    for (const SheetPiece& piece : lines[n]) {
      if (piece.kind == SheetPiece::Kind::literal) continue;
      Section& section = sections[static_cast<std::size_t>(sectionOf(piece))];
      // Lines are visited from the top, so the first field found fixes the line below the
      // captions.
      if (section.fields.empty()) section.firstLine = n;
      section.fields.push_back(&piece);
    }
  for (std::size_t s = 0; s < sections.size(); ++s) {
    std::vector<const SheetPiece*>& fields = sections[s].fields;
    if (fields.empty()) continue;
    // The sheet's rows run across its columns (Physical, Social, Mental): by group, in order,
    // each under its caption where the sheet has one for every group.
    std::stable_sort(fields.begin(), fields.end(),
                     [](const SheetPiece* a, const SheetPiece* b) { return a->group < b->group; });
    // After the sort equal groups are adjacent and each change starts a new one: physical,
    // physical, social, mental has two changes and gives 3.
    std::size_t groups = 1;
    for (std::size_t k = 1; k < fields.size(); ++k)
      groups += fields[k]->group != fields[k - 1]->group;
    std::vector<std::string> captions;
    if (groups > 1 && sections[s].firstLine > 0)
      captions = columnCaptions(lines[sections[s].firstLine - 1]);
    // Captions are used only when there is one for each group; this also keeps captions[group++]
    // below within the vector.
    if (captions.size() != groups) captions.clear();
    console.printLine(kHeadings[s]);
    for (std::size_t k = 0, group = 0; k < fields.size(); ++k) {
      if (!captions.empty() && (k == 0 || fields[k]->group != fields[k - 1]->group))
        console.printLine(captions[group++]);
      console.printLine(spokenField(*fields[k], character));
    }
  }
  // Takes off the angle brackets at both ends. If nothing else is there, min turns npos into the
  // full length and npos + 1 wraps to 0, so the prompt ends up empty.
  std::string_view prompt = keyPromptWords();
  prompt.remove_prefix(std::min(prompt.find_first_not_of('<'), prompt.size()));
  prompt = prompt.substr(0, prompt.find_last_not_of('>') + 1);
  console.printLine(prompt);
}

}  // namespace

void showSheet(Console& console, const Character& character) {
  // The division counts whole pages only, so the line count must be a multiple of the page length
  // for the last lines to appear.
  for (std::size_t page = 0; page < kSheetLineCount / kSheetPageLength; ++page) {
    if (console.accessible())
      speakPage(console, character, page * kSheetPageLength);
    else
      drawPage(console, character, page * kSheetPageLength);
    console.waitKey();
  }
}

}  // namespace nocturne
