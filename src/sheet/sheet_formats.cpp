/*
 * Turns a character into the content of one output format, picked by formatCharacter. Markdown and
 * JSON look up the layout's pieces by group and name and read most values through them, so the
 * lists keep the sheet's names and order. Texts stay in code page 437 until they are written out,
 * when they are converted to UTF-8 and escaped for the format. The kFormats table ties each format
 * to its name, extension and separator for the lookup functions at the end.
 */
#include "sheet/sheet_formats.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_values.h"

namespace nocturne {
namespace {

// Searched by format and by name, so both must be unique; a new format also needs a case in
// formatCharacter. The JSON entry can do without a separator because json() ends its object with a
// newline.
constexpr std::array<SheetFormatEntry, 5> kFormats = {{
    {SheetFormat::sheet, "sheet", ".txt", "\r\n", "the saved file: code page 437, CR LF"},
    {SheetFormat::text, "text", ".txt", "\n", "the same in UTF-8"},
    {SheetFormat::markdown, "markdown", ".md", "\n", ""},
    {SheetFormat::json, "json", ".json", "", "one object per line; see nocturne(6)"},
    {SheetFormat::pdf, "pdf", ".pdf", "",
     "a printable page each, the ratings as dots; several characters on standard output make "
     "one PDF with a roster first"},
}};

const SheetFormatEntry& formatEntry(SheetFormat format) {
  for (const SheetFormatEntry& entry : kFormats)
    if (entry.format == format) return entry;
  // Reached only by a value without an entry in the table, which is a mistake in the program and
  // not in its input.
  throw std::logic_error("unknown sheet format");
}

// ---- Reading the fields off the sheet layout ----

// The identity fields in the order of their questions (the sheet has them in two columns).
constexpr std::array<std::string_view, 6> kIdentityOrder = {"name",  "player",  "chronicle",
                                                            "haven", "concept", "age"};

// The values without the sheet's padding, still in code page 437.

std::string trimmed(std::string_view text) {
  return trimRight(text);
}

std::string utf8(std::string_view text) {
  return cp437::textFileToUtf8(text);
}

// ---- text ----

// What iconv makes of the saved file read as code page 437, without its CRs.
std::string textFile(const Character& character) {
  std::string text = utf8(fileBytes(character));
  std::erase(text, '\r');
  return text;
}

// ---- JSON ----

void appendJsonString(std::string& out, std::string_view utf8Text) {
  out += '"';
  const auto plain = [](char c) {
    // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would be
    // negative there and count as control characters.
    return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20;
  };
  // Each round copies a plain run and then escapes one character. For a"b the first round writes a
  // and \", the second writes b and leaves the loop.
  while (!utf8Text.empty()) {
    // Runs that need no escape go in whole.
    std::size_t run = 0;
    while (run < utf8Text.size() && plain(utf8Text[run])) ++run;
    out.append(utf8Text.substr(0, run));
    utf8Text.remove_prefix(run);
    // A text that ends in a plain run has nothing left here, and front() needs a character.
    if (utf8Text.empty()) break;
    const char c = utf8Text.front();
    utf8Text.remove_prefix(1);
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {  // a control character
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    }
  }
  out += '"';
}

// A JSON number: the shortest text that reads back as the same single-precision value.
std::string jsonNumber(float value) {
  // JSON has no notation for infinity or NaN, so both become null.
  return std::isfinite(value) ? numberString(value) : "null";
}

// Writes one JSON object into a string it shares with its caller. The constructor writes the
// opening brace and the destructor the closing one, so the variable's scope is the extent of the
// object. A nested object is made from the outer one's key() and must be destroyed before the
// outer one gets another key. The string has to outlive them both.
class JsonObject {
 public:
  explicit JsonObject(std::string& out) : out_(out) { out_ += '{'; }
  ~JsonObject() { out_ += '}'; }
  // A copy would write a second closing brace when it is destroyed.
  JsonObject(const JsonObject&) = delete;

  // Returns the string just after the colon; the caller must append exactly one value before the
  // next key. The name must already be UTF-8, whereas text() converts its value itself.
  std::string& key(std::string_view name) {
    if (!first_) out_ += ',';
    first_ = false;
    appendJsonString(out_, name);
    out_ += ':';
    return out_;
  }
  void text(std::string_view name, std::string_view cp437Text) {
    appendJsonString(key(name), utf8(cp437Text));
  }
  void number(std::string_view name, float value) { key(name) += jsonNumber(value); }

 private:
  std::string& out_;
  bool first_ = true;
};

void ratings(JsonObject& object, std::string_view name, FieldGroup group, const Character& c) {
  // Closes when the function returns, before object can be given another key.
  JsonObject inner(object.key(name));
  for (const SheetPiece* piece : fieldsOf(group))
    inner.number(utf8(piece->name), rating(*piece, c));
}

// The slots of a list in the sheet's order, each name as the sheet lists it; null for a slot
// that holds no name (empty, or never assigned).
void slotList(JsonObject& object, std::string_view name, FieldGroup group, const Character& c) {
  std::string& out = object.key(name);
  out += '[';
  for (const SheetPiece* piece : fieldsOf(group)) {
    // The last character shows whether an item came before: it is '[' only straight after the
    // opening, since an item ends in a quote or in null.
    if (out.back() != '[') out += ',';
    const std::string value = trimmed(rawText(*piece, c));
    // The null keeps the slot's place, so positions in the array still match the sheet's slots.
    if (holdsNoName(value))
      out += "null";
    else
      appendJsonString(out, utf8(value));
  }
  out += ']';
}

void slots(JsonObject& object, std::string_view name, FieldGroup group, const Character& c) {
  JsonObject inner(object.key(name));
  // number() takes a float, which holds whole numbers exactly up to 16777216, far beyond a count
  // of slots.
  for (const auto& [slotName, count] : countedSlots(group, c))
    inner.number(utf8(slotName), static_cast<float>(count));
}

std::string json(const Character& c, std::optional<std::uint32_t> seed) {
  // The block below ends before the newline is added, so that the outer object's closing brace
  // comes first; in a single scope it would come after the newline.
  std::string out;
  {
    JsonObject object(out);
    appendJsonString(object.key("format"), "nocturne-character");
    object.number("version", 2);
    // Written as an integer and not through number(), because a float cannot hold every 32-bit
    // value: 16777217 would come out as 16777216.
    object.key("seed") += seed ? std::to_string(*seed) : "null";
    for (std::string_view name : kIdentityOrder)
      object.text(name, identityValue(rawText(field(FieldGroup::identity, name), c)));
    object.text("sex", trimmed(rawText(field(FieldGroup::character, "sex"), c)));
    {
      // The braces around each nested object make it close before the next key of the outer one is
      // written.
      JsonObject clan(object.key("clan"));
      clan.number("number", c.clanNumber);
      clan.text("name", trimmed(rawText(field(FieldGroup::character, "clan"), c)));
    }
    for (std::string_view name : {"nature", "demeanor"})
      object.text(name, trimmed(rawText(field(FieldGroup::character, name), c)));
    object.number("generation", rating(field(FieldGroup::character, "generation"), c));
    slots(object, "disciplines", FieldGroup::disciplines, c);
    {
      JsonObject attributes(object.key("attributes"));
      ratings(attributes, "physical", FieldGroup::physical, c);
      ratings(attributes, "social", FieldGroup::social, c);
      ratings(attributes, "mental", FieldGroup::mental, c);
    }
    {
      JsonObject abilities(object.key("abilities"));
      ratings(abilities, "talents", FieldGroup::talents, c);
      ratings(abilities, "skills", FieldGroup::skills, c);
      ratings(abilities, "knowledges", FieldGroup::knowledges, c);
    }
    slots(object, "backgrounds", FieldGroup::backgrounds, c);
    ratings(object, "virtues", FieldGroup::virtues, c);
    {
      JsonObject road(object.key("road"));
      // The same raw text is written twice: here as roadName gives it, and under "text" with only
      // its padding trimmed.
      road.text("name", roadName(rawText(field(FieldGroup::character, "road"), c)));
      road.number("rating", c.roadRating);
      road.number("number", c.roadNumber);
      road.text("text", trimmed(rawText(field(FieldGroup::character, "road"), c)));
    }
    object.number("willpower", rating(field(FieldGroup::character, "willpower"), c));
    object.text("derangement",
                derangementValue(rawText(field(FieldGroup::character, "derangement"), c)));
    // Version 2: what the sheet shows, exactly enough to write it again.
    {
      // The same six fields as at the top level, but read through enteredValue instead of
      // identityValue.
      JsonObject identity(object.key("identity"));
      for (std::string_view name : kIdentityOrder)
        identity.text(name, enteredValue(rawText(field(FieldGroup::identity, name), c)));
    }
    // The disciplines and backgrounds were written above as names with counts; these arrays add
    // the order of the slots and the empty ones.
    slotList(object, "disciplineList", FieldGroup::disciplines, c);
    slotList(object, "backgroundList", FieldGroup::backgrounds, c);
    object.text("derangementText",
                trimmed(rawText(field(FieldGroup::character, "derangement"), c)));
  }
  out += '\n';
  return out;
}

// ---- Markdown ----

// Texts in Markdown: punctuation that could mark something up, in CommonMark or the common
// extensions, is escaped: emphasis, code, links and images, HTML and entities, table cells,
// strikeout, super- and subscripts, maths, pandoc's attributes and spans ({...}), citations (@)
// and highlights (==), emoji (:name:) and bare links (www. and scheme:). Control bytes (a field
// never assigned holds NULs) show as blanks, as on the screen.
std::string markdownText(std::string_view cp437Text) {
  constexpr std::string_view kMarkup = "\\`*_[]<>|#&~^${}@:.=!";
  std::string out;
  // Goes over bytes, not characters. That is enough, because each byte of a multi-byte UTF-8
  // character is 0x80 or more and cannot equal a mark in kMarkup. For example a*b becomes a\*b.
  for (char c : utf8(cp437Text)) {
    // Line breaks become blanks too; left in, one would end the table row it stands in.
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (kMarkup.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// Cells must come already escaped, since a bare bar would start another column. The cells "Sex"
// and "F" give "| Sex | F |", and two empty ones give "| | |".
void markdownRow(std::string& out, const std::vector<std::string>& cells) {
  out += '|';
  for (const std::string& cell : cells) out += (cell.empty() ? " " : " " + cell + " ") + '|';
  out += '\n';
}

// Three groups side by side, a name and a rating column each, as the sheet has them.
void markdownColumns(std::string& out, std::string_view heading,
                     const std::array<std::pair<std::string_view, FieldGroup>, 3>& groups,
                     const Character& c) {
  out += "\n## ";
  out += heading;
  out += "\n\n";
  std::array<std::vector<const SheetPiece*>, 3> columns;
  std::vector<std::string> head;
  for (std::size_t k = 0; k < 3; ++k) {
    columns[k] = fieldsOf(groups[k].second);
    head.push_back(std::string(groups[k].first));
    // The rating columns have empty headings, but they must be there: the row below declares six
    // columns, and the heading row has to match it.
    head.push_back({});
  }
  markdownRow(out, head);
  out += "|---|--:|---|--:|---|--:|\n";
  // The first group sets the number of rows. The other two need at least as many fields, because
  // column[row] is not checked, and any beyond that number would not be shown.
  for (std::size_t row = 0; row < columns[0].size(); ++row) {
    std::vector<std::string> cells;
    for (const auto& column : columns) {
      cells.push_back(markdownText(column[row]->name));
      cells.push_back(numberString(rating(*column[row], c)));
    }
    markdownRow(out, cells);
  }
}

// The names are code page 437 text and are converted and escaped here; the values go in as given,
// so callers pass finished numbers.
void markdownList(std::string& out, std::string_view heading, std::string_view column,
                  const std::vector<std::pair<std::string, std::string>>& entries) {
  out += "\n## ";
  out += heading;
  out += "\n\n";
  markdownRow(out, {std::string(column), {}});
  out += "|---|--:|\n";
  for (const auto& [name, value] : entries) markdownRow(out, {markdownText(name), value});
}

std::vector<std::pair<std::string, std::string>> slotEntries(FieldGroup group, const Character& c) {
  std::vector<std::pair<std::string, std::string>> entries;
  // The names stay in code page 437, because markdownList converts them and a second conversion
  // would garble any accented letter.
  for (const auto& [name, count] : countedSlots(group, c))
    entries.emplace_back(name, std::to_string(count));
  return entries;
}

std::string markdown(const Character& c, std::optional<std::uint32_t> seed) {
  std::string out;
  const std::string name = identityValue(rawText(field(FieldGroup::identity, "name"), c));
  out += "# " + (name.empty() ? std::string("Character") : markdownText(name)) + "\n\n";
  // A Markdown table cannot start without a heading row, so an empty one stands above the fields.
  markdownRow(out, {{}, {}});
  out += "|---|---|\n";
  for (std::string_view key : kIdentityOrder)
    markdownRow(out, {fieldLabel(field(FieldGroup::identity, key)),
                      markdownText(identityValue(rawText(field(FieldGroup::identity, key), c)))});
  // For the fields that need only their padding removed; road and derangement go through functions
  // of their own below.
  auto text = [&](std::string_view key) {
    return trimmed(rawText(field(FieldGroup::character, key), c));
  };
  markdownRow(out, {"Sex", markdownText(text("sex"))});
  markdownRow(out, {"Clan", markdownText(text("clan"))});
  markdownRow(out,
              {"Generation", numberString(rating(field(FieldGroup::character, "generation"), c))});
  markdownRow(out, {"Nature", markdownText(text("nature"))});
  markdownRow(out, {"Demeanor", markdownText(text("demeanor"))});
  const std::string road = roadName(rawText(field(FieldGroup::character, "road"), c));
  // A road named X with rating 7 reads "X 7"; without a name the blank goes too, leaving "7".
  markdownRow(
      out, {"Road", markdownText(road) + (road.empty() ? "" : " ") + numberString(c.roadRating)});
  markdownRow(out,
              {"Willpower", numberString(rating(field(FieldGroup::character, "willpower"), c))});
  markdownRow(out, {"Derangement", markdownText(derangementValue(
                                       rawText(field(FieldGroup::character, "derangement"), c)))});
  // Without a seed the row is left out, whereas json() keeps the key and writes null.
  if (seed) markdownRow(out, {"Seed", std::to_string(*seed)});

  markdownColumns(out, "Attributes",
                  {{{"Physical", FieldGroup::physical},
                    {"Social", FieldGroup::social},
                    {"Mental", FieldGroup::mental}}},
                  c);
  markdownList(out, "Disciplines", "Discipline", slotEntries(FieldGroup::disciplines, c));
  markdownColumns(out, "Abilities",
                  {{{"Talents", FieldGroup::talents},
                    {"Skills", FieldGroup::skills},
                    {"Knowledges", FieldGroup::knowledges}}},
                  c);
  markdownList(out, "Backgrounds", "Background", slotEntries(FieldGroup::backgrounds, c));
  std::vector<std::pair<std::string, std::string>> virtues;
  // Virtues carry ratings and not counts of slots, so slotEntries does not serve here and the
  // pairs are built from the pieces.
  for (const SheetPiece* piece : fieldsOf(FieldGroup::virtues))
    virtues.emplace_back(std::string(piece->name), numberString(rating(*piece, c)));
  markdownList(out, "Virtues", "Virtue", virtues);
  return out;
}

}  // namespace

std::span<const SheetFormatEntry> sheetFormats() {
  // The span refers to a table with static storage, so it stays valid as long as the program runs.
  return kFormats;
}

// The comparison is exact, so "json" is found and "JSON" is not.
std::optional<SheetFormat> sheetFormatNamed(std::string_view name) {
  for (const SheetFormatEntry& entry : kFormats)
    if (entry.name == name) return entry.format;
  return std::nullopt;
}

std::string_view sheetFormatExtension(SheetFormat format) {
  return formatEntry(format).extension;
}

std::string_view sheetFormatSeparator(SheetFormat format) {
  return formatEntry(format).separator;
}

std::string formatCharacter(const Character& character, SheetFormat format,
                            std::optional<std::uint32_t> seed, const PdfSettings& pdf) {
  // The seed reaches only Markdown and JSON, and the PDF settings only the PDF; the other formats
  // ignore them.
  switch (format) {
    case SheetFormat::sheet:
      return fileBytes(character);
    case SheetFormat::text:
      return textFile(character);
    case SheetFormat::markdown:
      return markdown(character, seed);
    case SheetFormat::json:
      return json(character, seed);
    case SheetFormat::pdf:
      // Views the one character as a span of length 1 without copying it, which gives its page and
      // no roster.
      return pdfSheets({&character, 1}, pdf);
  }
  throw std::logic_error("unknown sheet format");
}

}  // namespace nocturne
