#include "sheet/sheet_layout.h"

#include <array>
#include <stdexcept>

#include "console/number_text.h"

namespace nocturne {
namespace {

using Kind = SheetPiece::Kind;

// The border glyphs and what each style draws for them.
struct Glyph {
  std::string_view utf8;
  char screen;  // code page 437 box drawing
  char file;    // ASCII
};

constexpr std::array<Glyph, 11> kGlyphs = {{
    {"╔", '\xC9', '/'},
    {"╗", '\xBB', '\\'},
    {"╚", '\xC8', '\\'},
    {"╝", '\xBC', '/'},
    {"═", '\xCD', '-'},
    {"║", '\xBA', '|'},
    {"╠", '\xCC', '|'},
    {"╣", '\xB9', '|'},
    {"╦", '\xCB', '-'},
    {"╩", '\xCA', '-'},
    {"╬", '\xCE', '-'},
}};

SheetPiece lit(std::string_view text) {
  return {Kind::literal, text};
}

template <auto Field>
SheetPiece fixed() {
  return {Kind::fixedField, {}, [](const Character& c, std::size_t) -> std::string_view {
            return (c.*Field).view();
          }};
}

template <auto Field>
SheetPiece fixedAt(std::size_t slot) {
  return {
      Kind::fixedField,
      {},
      [](const Character& c, std::size_t s) -> std::string_view { return (c.*Field)[s].view(); },
      nullptr,
      slot};
}

template <auto Field>
SheetPiece text() {
  return {Kind::textField, {}, [](const Character& c, std::size_t) -> std::string_view {
            return c.*Field;
          }};
}

template <auto Field>
SheetPiece textAt(std::size_t slot) {
  return {Kind::textField,
          {},
          [](const Character& c, std::size_t s) -> std::string_view { return (c.*Field)[s]; },
          nullptr,
          slot};
}

template <auto Field>
SheetPiece number() {
  return {Kind::number, {}, nullptr, [](const Character& c, std::size_t) { return c.*Field; }};
}

template <auto Field>
SheetPiece numberAt(std::size_t slot) {
  return {Kind::number,
          {},
          nullptr,
          [](const Character& c, std::size_t s) { return (c.*Field)[s]; },
          slot};
}

SheetPiece generationPiece() {
  return {
      Kind::generation, {}, nullptr, [](const Character& c, std::size_t) { return generation(c); }};
}

// The Abilities rows: the three labels of each row, in menu order.
struct AbilityRow {
  std::string_view talent, skill, knowledge;
};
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

// The Background and Virtue rows: a Background slot on the left, a Virtue on the right.
struct VirtueRow {
  std::string_view label;
  SheetPiece rating;
};

constexpr std::string_view kTopBorder =
    "╔══════════════════════════════════════╦═══════════════════════════════════════╗";
constexpr std::string_view kCrossRule =
    "╠══════════════════════════════════════╬═══════════════════════════════════════╣";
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
constexpr std::string_view kDisciplineClose =
    "                       ║ _____________________________________ ║";
// Only in the saved sheet: closes the Backgrounds box and leaves the Virtues side open.
constexpr std::string_view kBackgroundsClose =
    "╠══════════════════════════════════════╝                                       ║";

std::vector<SheetLine> buildSheet() {
  std::vector<SheetLine> s;
  s.push_back({lit(kTopBorder)});
  s.push_back({lit("║ Name: "), fixed<&Character::name>(), lit("║ Sex: "),
               text<&Character::sexText>(), lit("     Generation:"), generationPiece(),
               lit("       ║")});
  s.push_back({lit("║ Clan: "), text<&Character::clanText>(), lit("                    ║ Age: "),
               fixed<&Character::age>(), lit(" ║")});
  s.push_back({lit("╠══════════════════════════════════════╣ Player: "),
               fixed<&Character::player>(), lit(" ║")});
  s.push_back({lit("║              Attributes              ║ Chronicle: "),
               fixed<&Character::chronicle>(), lit(" ║")});
  s.push_back({lit("║   Physical     Social      Mental    ║ Haven: "), fixed<&Character::haven>(),
               lit(" ║")});
  s.push_back({lit("║ Str."), number<&Character::strength>(), lit("      App."),
               number<&Character::appearance>(), lit("      Int."),
               number<&Character::intelligence>(), lit("    ║ Concept: "),
               fixed<&Character::characterConcept>(), lit(" ║")});
  s.push_back({lit("║ Dex."), number<&Character::dexterity>(), lit("      Cha."),
               number<&Character::charisma>(), lit("      Per."), number<&Character::perception>(),
               lit("    ╠═══════════════════════════════════════╣")});
  s.push_back({lit("║ Sta."), number<&Character::stamina>(), lit("      Man."),
               number<&Character::manipulation>(), lit("      Wit."), number<&Character::wits>(),
               lit("    ║ Derangements:                         ║")});
  s.push_back({lit("╠══════════════════════════════════════╣ "), fixed<&Character::derangement>(),
               lit("_______________ ║")});
  s.push_back(
      {lit("║ Disciplines:                         ║ _____________________________________ ║")});
  for (std::size_t slot = 0; slot < 3; ++slot)
    s.push_back({lit("║ "), fixedAt<&Character::disciplineNames>(slot), lit(kDisciplineClose)});
  s.push_back({lit(kCrossRule)});
  s.push_back({lit("║ "), fixed<&Character::roadText>(), lit("                      ║ Nature: "),
               fixed<&Character::nature>(), lit("                ║")});
  s.push_back({lit("║ Willpower:"), number<&Character::willpower>(),
               lit("                        ║ Demeanor: "), fixed<&Character::demeanor>(),
               lit("              ║")});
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
    s.push_back({lit(row.talent), numberAt<&Character::talents>(k), lit(row.skill),
                 numberAt<&Character::skills>(k), lit(row.knowledge),
                 numberAt<&Character::knowledges>(k), lit("      ║")});
  }
  s.push_back({lit(kOpeningRule)});
  s.push_back(
      {lit("║ Backgrounds:                         ║ Virtues:                              ║")});
  const std::array<VirtueRow, 5> virtues = {{
      {"                           ║ Conscience:  ", number<&Character::conscience>()},
      {"                           ║ Conviction:  ", number<&Character::conviction>()},
      {"                           ║ Instinct:    ", number<&Character::instinct>()},
      {"                           ║ Self-Control:", number<&Character::selfControl>()},
      {"                           ║ Courage:     ", number<&Character::courage>()},
  }};
  for (std::size_t slot = 0; slot < virtues.size(); ++slot)
    s.push_back({lit("║ "), textAt<&Character::backgroundNames>(slot), lit(virtues[slot].label),
                 virtues[slot].rating, lit("                      ║")});
  s.push_back({lit(kClosingRule)});
  s.push_back({lit(kKeyPrompt)});
  s.push_back({lit(kWideBottom)});
  return s;
}

std::vector<const SheetLine*> buildFile() {
  static const SheetLine backgroundsClose = {lit(kBackgroundsClose)};
  const std::vector<SheetLine>& sheet = sheetLines();
  std::vector<const SheetLine*> file;
  auto take = [&](int first, int last) {  // sheet line numbers, from 1
    for (int n = first; n <= last; ++n) file.push_back(&sheet[n - 1]);
  };
  take(1, static_cast<int>(kFileFirstPartLines));
  take(25, 43);
  file.push_back(&backgroundsClose);
  take(19, 19);  // a blank framed line
  take(46, 46);
  return file;
}

std::string pieceNumberText(const SheetPiece& piece, const Character& character) {
  const float value = piece.number(character, piece.slot);
  std::string out = numberText(value) + " ";
  if (extraBlankAfter(piece, value)) out += ' ';
  return out;
}

}  // namespace

const std::vector<SheetLine>& sheetLines() {
  static const std::vector<SheetLine> lines = buildSheet();
  return lines;
}

const std::vector<const SheetLine*>& fileLines() {
  static const std::vector<const SheetLine*> lines = buildFile();
  return lines;
}

std::string styled(std::string_view literal, SheetStyle style) {
  std::string out;
  out.reserve(literal.size());
  for (std::size_t i = 0; i < literal.size();) {
    if (static_cast<unsigned char>(literal[i]) < 0x80) {
      out += literal[i++];
      continue;
    }
    const Glyph* found = nullptr;
    for (const Glyph& glyph : kGlyphs)
      if (literal.substr(i, glyph.utf8.size()) == glyph.utf8) found = &glyph;
    if (found == nullptr) throw std::logic_error("sheet literal holds an unknown glyph");
    out += style == SheetStyle::screen ? found->screen : found->file;
    i += found->utf8.size();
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
  return {};
}

std::string lineText(const SheetLine& line, const Character& character, SheetStyle style) {
  std::string out;
  for (const SheetPiece& piece : line) out += pieceText(piece, character, style);
  return out;
}

}  // namespace nocturne
