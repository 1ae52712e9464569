/*
 * Holds the character sheet as a table of lines made of pieces, where a piece is either drawn text
 * or a field with functions that read and write it in a record. buildSheet makes the table on
 * first use, and buildFile picks the saved sheet's lines out of it by position. The field list is
 * gathered from those lines, so one definition serves printing, saving and reading back. Output
 * runs from fileBytes through lineText to pieceText, with styled turning the Unicode borders into
 * single bytes. The tables are shared and stay unchanged once built, which the pointers between
 * them depend on.
 */
#include "sheet/sheet_layout.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>

#include "console/cp437.h"
#include "console/number_text.h"

namespace nocturne {
namespace {

using Kind = SheetPiece::Kind;

// The border characters the sheet's literals are drawn with, as code page 437 bytes: the
// screen style draws them so, the file style as the saved sheet's ASCII (cp437::asciiBorder).
constexpr std::string_view kBorders = "\xC9\xBB\xC8\xBC\xCD\xBA\xCC\xB9\xCB\xCA\xCE";

// A record to ask a FixedText field for its width.
const Character kBlank{};

// The widths of the texts the steps store in the variable-length fields.
constexpr std::size_t kSexWidth = 6;
constexpr std::size_t kClanWidth = 11;
// The literals beside these fields count on the widths. A background row is 2 columns of frame, 10
// of name and 27 blanks, which puts the middle border in column 40, under the junction of the rule
// above.
constexpr std::size_t kBackgroundWidth = 10;

// The piece keeps only a view, so the text must outlive the tables; the callers pass string
// literals and constants.
SheetPiece lit(std::string_view text) {
  return {Kind::literal, text};
}

// The group and name a field piece carries.
struct Field {
  FieldGroup group;
  // Left empty for the Disciplines and Backgrounds slots, whose content is itself a name.
  std::string_view name;
};

// Takes the piece by value, so the helpers below can build it in place by position (kind, literal,
// text, number, slot) and add the later members afterwards.
SheetPiece named(SheetPiece piece, Field field) {
  piece.group = field.group;
  piece.name = field.name;
  return piece;
}

// The record field is a template argument, not a captured value: only a lambda without captures
// converts to the plain function pointers a SheetPiece holds.
template <auto Member>
SheetPiece fixed(Field field) {
  SheetPiece piece = named(
      {Kind::fixedField,
       {},
       [](const Character& c, std::size_t) -> std::string_view { return (c.*Member).view(); }},
      field);
  piece.setText = [](Character& c, std::size_t, std::string_view text) { c.*Member = text; };
  // The width is asked of a blank record, so it follows the field's type and is not repeated here.
  piece.width = (kBlank.*Member).width;
  return piece;
}

// Like fixed, for one entry of an array field. The slot is stored in the piece and handed back to
// the functions on each call, so all slots share the same lambdas.
template <auto Member>
SheetPiece fixedAt(std::size_t slot, Field field) {
  SheetPiece piece = named(
      {Kind::fixedField,
       {},
       [](const Character& c, std::size_t s) -> std::string_view { return (c.*Member)[s].view(); },
       nullptr,
       slot},
      field);
  piece.setText = [](Character& c, std::size_t s, std::string_view text) { (c.*Member)[s] = text; };
  // Entry 0 can answer for every slot, since the entries of an array have one type.
  piece.width = (kBlank.*Member)[0].width;
  return piece;
}

// The width has to be passed in because the record's text has no fixed one. pieceText does not
// pad, so a text shorter than the width pulls the rest of its line to the left.
template <auto Member>
SheetPiece text(Field field, std::size_t width) {
  SheetPiece piece =
      named({Kind::textField,
             {},
             [](const Character& c, std::size_t) -> std::string_view { return c.*Member; }},
            field);
  piece.setText = [](Character& c, std::size_t, std::string_view text) { c.*Member = text; };
  piece.width = width;
  return piece;
}

template <auto Member>
SheetPiece textAt(std::size_t slot, Field field, std::size_t width) {
  SheetPiece piece =
      named({Kind::textField,
             {},
             [](const Character& c, std::size_t s) -> std::string_view { return (c.*Member)[s]; },
             nullptr,
             slot},
            field);
  piece.setText = [](Character& c, std::size_t s, std::string_view text) { (c.*Member)[s] = text; };
  piece.width = width;
  return piece;
}

// Member must be a float field: the lambda's return type is deduced from it and has to match the
// float of the piece's function pointer exactly.
template <auto Member>
SheetPiece number(Field field) {
  SheetPiece piece =
      named({Kind::number, {}, nullptr, [](const Character& c, std::size_t) { return c.*Member; }},
            field);
  piece.setNumber = [](Character& c, std::size_t, float value) { c.*Member = value; };
  return piece;
}

// The array form of number; the entries must be floats for the same reason.
template <auto Member>
SheetPiece numberAt(std::size_t slot, Field field) {
  SheetPiece piece = named({Kind::number,
                            {},
                            nullptr,
                            [](const Character& c, std::size_t s) { return (c.*Member)[s]; },
                            slot},
                           field);
  piece.setNumber = [](Character& c, std::size_t s, float value) { (c.*Member)[s] = value; };
  return piece;
}

// The generation is worked out from the record and not stored as such, so reading calls
// generation() while writing goes to the background dots behind it.
SheetPiece generationPiece() {
  SheetPiece piece = named({Kind::generation,
                            {},
                            nullptr,
                            [](const Character& c, std::size_t) { return generation(c); }},
                           {FieldGroup::character, "generation"});
  piece.setNumber = [](Character& c, std::size_t, float value) {
    // Turns the number shown back into dots: 13 stores 0, 10 stores 3.
    c.backgroundDots[kGenerationBackground] = 13 - value;
  };
  return piece;
}

// The name a label gives its rating: the text after the last border, without blanks and the
// colon ("║ Acting:      " names Acting).
std::string_view labelName(std::string_view label) {
  constexpr std::string_view kBorder = "║";
  // The size is in bytes, since the border takes three in UTF-8. A label without a border, such as
  // the skill and knowledge ones, keeps its whole text.
  if (const auto border = label.rfind(kBorder); border != std::string_view::npos)
    label.remove_prefix(border + kBorder.size());
  // For a label of blanks alone the search gives npos; min then removes the whole text instead of
  // running past its end.
  label.remove_prefix(std::min(label.find_first_not_of(' '), label.size()));
  // Trailing blanks go before the colon test, because the labels are padded after the colon. If
  // nothing is left, npos + 1 wraps to 0 and the result is empty.
  label = label.substr(0, label.find_last_not_of(' ') + 1);
  if (label.ends_with(':')) label.remove_suffix(1);
  return label;
}

constexpr Field character(std::string_view name) {
  return {FieldGroup::character, name};
}
constexpr Field identity(std::string_view name) {
  return {FieldGroup::identity, name};
}

// The Abilities rows: the three labels of each row, in menu order.
struct AbilityRow {
  std::string_view talent, skill, knowledge;
};
// The position of a row is the index into all three record arrays: row 1 prints talents[1] as
// Alertness, skills[1] as Drive and knowledges[1] as Computer. Reordering rows would attach
// ratings to other names, and rewording a label changes the field's name too.
constexpr std::array<AbilityRow, 10> kAbilityRows = {{
    {"║ Acting:      ", "           Animal Ken:", "             Bureaucracy:  "},
    {"║ Alertness:   ", "           Drive:     ", "             Computer:     "},
    {"║ Athletics:   ", "           Etiquette: ", "             Finance:      "},
    {"║ Brawl:       ", "           Firearms:  ", "             Investigation:"},
    {"║ Dodge:       ", "           Melee:     ", "             Law:          "},
    {"║ Empathy:     ", "           Music:     ", "             Linguistics:  "},
    {"║ Intimidation:", "           Repair:    ", "             Medecine:     "},
    {"║ Leadership:  ", "           Security:  ", "             Occult:       "},
    {"║ Streetwise:  ", "           Stealth:   ", "             Politics:     "},
    {"║ Subterfuge:  ", "           Survival:  ", "             Science:      "},
}};

constexpr std::string_view kTopBorder =
    "╔══════════════════════════════════════╦═══════════════════════════════════════╗";
constexpr std::string_view kCrossRule =
    "╠══════════════════════════════════════╬═══════════════════════════════════════╣";
// Ends a two-column part, so its junction points up; kOpeningRule starts one and points down, and
// kCrossRule has columns on both sides.
constexpr std::string_view kClosingRule =
    "╠══════════════════════════════════════╩═══════════════════════════════════════╣";
constexpr std::string_view kOpeningRule =
    "╠══════════════════════════════════════╦═══════════════════════════════════════╣";
constexpr std::string_view kBlankFramed =
    "║                                                                              ║";
constexpr std::string_view kKeyPrompt =
    "║                        <<PRESS ANY KEY TO CONTINUE>>                         ║";
constexpr std::string_view kPageOneBottom =
    "╚══════════════════════════════════════╩═══════════════════════════════════════╝";
constexpr std::string_view kWideTop =
    "╔══════════════════════════════════════════════════════════════════════════════╗";
constexpr std::string_view kWideBottom =
    "╚══════════════════════════════════════════════════════════════════════════════╝";
// The right half of a Disciplines row, which carries on the writing lines of the Derangements box.
constexpr std::string_view kDisciplineClose =
    "                       ║ _____________________________________ ║";
// Only in the saved sheet: closes the Backgrounds box and leaves the Virtues side open.
constexpr std::string_view kBackgroundsClose =
    "╠══════════════════════════════════════╝                                       ║";

// The order of the push_back calls fixes the sheet line numbers that buildFile selects by. Adding
// or removing a line here means adjusting the numbers there and the line counts in the header.
std::vector<SheetLine> buildSheet() {
  std::vector<SheetLine> s;
  s.push_back({lit(kTopBorder)});
  s.push_back({lit("║ Name: "), fixed<&Character::name>(identity("name")), lit("║ Sex: "),
               text<&Character::sexText>(character("sex"), kSexWidth), lit("     Generation:"),
               generationPiece(), lit("       ║")});
  s.push_back({lit("║ Clan: "), text<&Character::clanText>(character("clan"), kClanWidth),
               lit("                    ║ Age: "), fixed<&Character::age>(identity("age")),
               lit(" ║")});
  s.push_back({lit("╠══════════════════════════════════════╣ Player: "),
               fixed<&Character::player>(identity("player")), lit(" ║")});
  s.push_back({lit("║              Attributes              ║ Chronicle: "),
               fixed<&Character::chronicle>(identity("chronicle")), lit(" ║")});
  s.push_back({lit("║   Physical     Social      Mental    ║ Haven: "),
               fixed<&Character::haven>(identity("haven")), lit(" ║")});
  s.push_back(
      {lit("║ Str."), number<&Character::strength>({FieldGroup::physical, "Strength"}),
       lit("      App."), number<&Character::appearance>({FieldGroup::social, "Appearance"}),
       lit("      Int."), number<&Character::intelligence>({FieldGroup::mental, "Intelligence"}),
       lit("    ║ Concept: "), fixed<&Character::characterConcept>(identity("concept")),
       lit(" ║")});
  s.push_back({lit("║ Dex."), number<&Character::dexterity>({FieldGroup::physical, "Dexterity"}),
               lit("      Cha."), number<&Character::charisma>({FieldGroup::social, "Charisma"}),
               lit("      Per."),
               number<&Character::perception>({FieldGroup::mental, "Perception"}),
               lit("    ╠═══════════════════════════════════════╣")});
  s.push_back({lit("║ Sta."), number<&Character::stamina>({FieldGroup::physical, "Stamina"}),
               lit("      Man."),
               number<&Character::manipulation>({FieldGroup::social, "Manipulation"}),
               lit("      Wit."), number<&Character::wits>({FieldGroup::mental, "Wits"}),
               lit("    ║ Derangements:                         ║")});
  // The underscores after the field extend it to a full writing line like those below.
  s.push_back({lit("╠══════════════════════════════════════╣ "),
               fixed<&Character::derangement>(character("derangement")), lit("_______________ ║")});
  s.push_back(
      {lit("║ Disciplines:                         ║ _____________________________________ ║")});
  for (std::size_t slot = 0; slot < 3; ++slot)
    s.push_back({lit("║ "),
                 fixedAt<&Character::disciplineNames>(slot, {FieldGroup::disciplines, {}}),
                 lit(kDisciplineClose)});
  s.push_back({lit(kCrossRule)});
  s.push_back({lit("║ "), fixed<&Character::roadText>(character("road")),
               lit("                      ║ Nature: "),
               fixed<&Character::nature>(character("nature")), lit("                ║")});
  s.push_back({lit("║ Willpower:"), number<&Character::willpower>(character("willpower")),
               lit("                        ║ Demeanor: "),
               fixed<&Character::demeanor>(character("demeanor")), lit("              ║")});
  s.push_back({lit(kClosingRule)});
  for (int i = 0; i < 3; ++i) s.push_back({lit(kBlankFramed)});
  s.push_back({lit(kKeyPrompt)});
  s.push_back({lit(kPageOneBottom)});

  s.push_back({lit(kWideTop)});
  s.push_back(
      {lit("║                                  Abilities                                   ║")});
  s.push_back(
      {lit("║          Talents                  Skills                  Knowledges         ║")});
  for (std::size_t k = 0; k < kAbilityRows.size(); ++k) {
    const AbilityRow& row = kAbilityRows[k];
    s.push_back(
        {lit(row.talent),
         numberAt<&Character::talents>(k, {FieldGroup::talents, labelName(row.talent)}),
         lit(row.skill),
         numberAt<&Character::skills>(k, {FieldGroup::skills, labelName(row.skill)}),
         lit(row.knowledge),
         numberAt<&Character::knowledges>(k, {FieldGroup::knowledges, labelName(row.knowledge)}),
         lit("      ║")});
  }
  s.push_back({lit(kOpeningRule)});
  s.push_back(
      {lit("║ Backgrounds:                         ║ Virtues:                              ║")});
  // Each label starts with the blanks that fill the Backgrounds column; labelName drops everything
  // up to the border, so the first one still names Conscience.
  const std::array<std::string_view, 5> virtueLabels = {
      "                           ║ Conscience:  ", "                           ║ Conviction:  ",
      "                           ║ Instinct:    ", "                           ║ Self-Control:",
      "                           ║ Courage:     ",
  };
  // The virtues are separate members of the record, not an array, so their pieces are gathered
  // here for the loop to pair with the background slots. The order must match virtueLabels.
  const std::array<SheetPiece, 5> virtues = {
      number<&Character::conscience>({FieldGroup::virtues, labelName(virtueLabels[0])}),
      number<&Character::conviction>({FieldGroup::virtues, labelName(virtueLabels[1])}),
      number<&Character::instinct>({FieldGroup::virtues, labelName(virtueLabels[2])}),
      number<&Character::selfControl>({FieldGroup::virtues, labelName(virtueLabels[3])}),
      number<&Character::courage>({FieldGroup::virtues, labelName(virtueLabels[4])}),
  };
  for (std::size_t slot = 0; slot < virtues.size(); ++slot)
    s.push_back(
        {lit("║ "),
         textAt<&Character::backgroundNames>(slot, {FieldGroup::backgrounds, {}}, kBackgroundWidth),
         lit(virtueLabels[slot]), virtues[slot], lit("                      ║")});
  s.push_back({lit(kClosingRule)});
  s.push_back({lit(kKeyPrompt)});
  s.push_back({lit(kWideBottom)});
  return s;
}

// Stores pointers, not copies, so a field piece of the file is the very one on the sheet. The
// closing line is static because its address must outlast this call.
std::vector<const SheetLine*> buildFile() {
  static const SheetLine backgroundsClose = {lit(kBackgroundsClose)};
  const std::vector<SheetLine>& sheet = sheetLines();
  std::vector<const SheetLine*> file;
  auto take = [&](int first, int last) {  // sheet line numbers, from 1
    for (int n = first; n <= last; ++n) file.push_back(&sheet[n - 1]);
  };
  take(1, static_cast<int>(kFileFirstPartLines));
  // Leaves out the foot of page one and the top border of page two. 18 lines, these 19 and the
  // three below make kFileLineCount, 40.
  take(25, 43);
  file.push_back(&backgroundsClose);
  take(19, 19);  // a blank framed line
  take(46, 46);
  return file;
}

// A generation of 9 gets two blanks and 10 gets one, so the border after it stays in the same
// column.
std::string pieceNumberText(const SheetPiece& piece, const Character& character) {
  const float value = piece.number(character, piece.slot);
  std::string out = numberText(value) + " ";
  if (extraBlankAfter(piece, value)) out += ' ';
  return out;
}

}  // namespace

// Built at the first call and kept for the whole run, so pointers to its lines and pieces stay
// valid.
const std::vector<SheetLine>& sheetLines() {
  static const std::vector<SheetLine> lines = buildSheet();
  return lines;
}

const std::vector<const SheetLine*>& fileLines() {
  static const std::vector<const SheetLine*> lines = buildFile();
  return lines;
}

// The file's lines are enough to find every field, because the sheet lines left out of the file
// hold only literals.
const std::vector<const SheetPiece*>& sheetFields() {
  static const std::vector<const SheetPiece*> fields = [] {
    std::vector<const SheetPiece*> all;
    for (const SheetLine* line : fileLines())
      for (const SheetPiece& piece : *line)
        if (piece.kind != Kind::literal) all.push_back(&piece);
    return all;
  }();
  return fields;
}

std::string_view keyPromptWords() {
  constexpr std::string_view kFrame = "║ ";
  std::string_view words = kKeyPrompt;
  // The search treats the frame text as a set of bytes, which works because the words are plain
  // ASCII and share none with the border; the blanks between words are inside and stay.
  words.remove_prefix(words.find_first_not_of(kFrame));
  words.remove_suffix(words.size() - words.find_last_not_of(kFrame) - 1);
  return words;
}

std::string fieldLabel(const SheetPiece& piece) {
  std::string label(piece.name);
  // Only an ASCII small letter is changed, and the empty name of a list slot is left alone.
  if (!label.empty() && label[0] >= 'a' && label[0] <= 'z')
    label[0] = static_cast<char>(label[0] - 'a' + 'A');
  return label;
}

// Shrinks each three-byte glyph to one byte, so in the result a byte is a column. Only literals
// come through here; field texts are copied as they are held.
std::string styled(std::string_view literal, SheetStyle style) {
  std::string out;
  out.reserve(literal.size());
  for (std::size_t i = 0; i < literal.size();) {
    if (static_cast<unsigned char>(literal[i]) < 0x80) {
      out += literal[i++];
      continue;
    }
    const cp437::Utf8Step step = cp437::decodeUtf8(literal.substr(i));
    const std::optional<std::uint8_t> border =
        step.status == cp437::Utf8Status::ok ? cp437::fromUnicode(step.codePoint) : std::nullopt;
    // Anything but a known border means a mistake in the layout's own literals, so it throws
    // instead of printing a wrong character.
    if (!border || kBorders.find(static_cast<char>(*border)) == std::string_view::npos)
      throw std::logic_error("sheet literal holds an unknown glyph");
    out += style == SheetStyle::screen ? static_cast<char>(*border) : cp437::asciiBorder(*border);
    i += step.length;
  }
  return out;
}

std::string pieceText(const SheetPiece& piece, const Character& character, SheetStyle style) {
  switch (piece.kind) {
    case Kind::literal:
      return styled(piece.literal, style);
    case Kind::fixedField:
    case Kind::textField:
      return std::string(piece.text(character, piece.slot));
    case Kind::number:
    case Kind::generation:
      return pieceNumberText(piece, character);
  }
  // Each Kind returns above; this covers only a value outside the enumeration.
  return {};
}

std::string lineText(const SheetLine& line, const Character& character, SheetStyle style) {
  std::string out;
  for (const SheetPiece& piece : line) out += pieceText(piece, character, style);
  return out;
}

// Calls for adjoining ranges join up without a gap: 0 to 18 followed by 18 to 40 gives the same
// bytes as one call for all. The end must not be above the number of file lines, and an empty
// range gives an empty string.
std::string fileBytes(const Character& character, std::size_t first, std::size_t end) {
  const std::vector<const SheetLine*>& lines = fileLines();
  std::string bytes;
  for (std::size_t n = first; n < end; ++n) {
    bytes += lineText(*lines[n], character, SheetStyle::file);
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace nocturne
