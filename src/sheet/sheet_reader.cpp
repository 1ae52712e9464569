/*
 * Turns saved output back into character records, choosing between CR LF sheets, UTF-8 text and
 * JSON by looking at the bytes. Sheets are matched line by line against the layout pieces, which
 * store fields in the record as they go; numbers the sheet does not print are worked out once all
 * its lines are in. Text is converted to code page 437 and then takes the same path. JSON is
 * parsed first, and each value then fills one record. Reading stops at the first character that
 * fails, and those before it are returned together with the error.
 */
#include "sheet/sheet_reader.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "console/console.h"
#include "console/cp437.h"
#include "console/float_text.h"
#include "console/number_text.h"
#include "sheet/json_reader.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_values.h"
#include "steps/road.h"
#include "steps/sex_and_clan.h"

namespace nocturne {
namespace {

using Kind = SheetPiece::Kind;

std::string at(std::size_t line, std::string_view what) {
  return "line " + std::to_string(line) + ": " + std::string(what);
}

// ---- The numbers the sheet does not show, worked out from what it does ----

std::optional<std::size_t> named(const MenuQuestion& question, std::string_view name) {
  // Entries count from 1, so the second name gives 2 and callers can use 0 for no entry.
  for (std::size_t k = 0; k < question.names.size(); ++k)
    if (question.names[k] == name) return k + 1;
  return std::nullopt;
}

// A number as the console prints it, sign position included: nothing for any other text.
std::optional<float> numberOf(std::string_view text) {
  // The sign position must be there: " 8" is read as "8" and "-8" as "-8", while a bare "12" is
  // refused.
  if (text.size() < 2 || (text[0] != ' ' && text[0] != '-')) return std::nullopt;
  const std::string digits = (text[0] == '-' ? "-" : "") + std::string(text.substr(1));
  float value = 0;
  // Printing the value again must give the same text, so another spelling of the number, such as
  // one with a leading zero, is refused.
  if (!float_text::read(digits, value) || !std::isfinite(value) || numberText(value) != text)
    return std::nullopt;
  return value;
}

// The sex, clan and Road numbers from their texts (0 for a text no menu entry gives), and the
// Road rating from the Road line, or as the step sums it when the line does not show it.
void deriveHidden(Character& c) {
  c.sexNumber = static_cast<float>(named(sexQuestion(), trimRight(c.sexText)).value_or(0));
  c.clanNumber = static_cast<float>(named(clanQuestion(), trimRight(c.clanText)).value_or(0));
  const std::string road = trimRight(c.roadText.view());
  c.roadNumber = static_cast<float>(named(roadQuestion(), roadName(road)).value_or(0));
  const auto colon = road.find(':');
  std::optional<float> rating;
  // "Devil:  8" has its colon at 5 and 9 characters; the number starts at 7 with its sign
  // position, so " 8" gives 8. The size test keeps colon + 2 within the text, since substr throws
  // for a start past the end.
  if (colon != std::string::npos && road.size() > colon + 1)
    rating = numberOf(std::string_view(road).substr(colon + 2));
  // The sum needs the four ratings, so this runs after the whole sheet has been read.
  c.roadRating = rating.value_or(c.conviction + c.conscience + c.instinct + c.selfControl);
}

// ---- Sheets ----

// One line of the saved sheet against its pieces. A variable-length text is either empty or
// as long as the rest of the line allows; everything else has one reading.
class LineReader {
 public:
  // The pieces, the text and the record must outlive the reader. Fields are written while matching
  // is still under way, so after a failure the record is partly filled and has to be dropped, as
  // readSheets does.
  LineReader(const SheetLine& pieces, std::string_view text, Character& c)
      : pieces_(pieces), text_(text), c_(c) {}

  // Empty, or what is wrong.
  std::string read() {
    if (match(0, 0)) return {};
    return why_.empty() ? "the line is not the sheet's" : why_;
  }

 private:
  void note(std::size_t pos, std::string what) {
    // Of the failures met on different readings, the one furthest along the line is kept, and the
    // later one on a tie. A retry with an empty text field can fail earlier, and its message would
    // otherwise hide the better one.
    if (why_.empty() || pos >= furthest_) furthest_ = pos, why_ = std::move(what);
  }

  // Matches the pieces from index on against the text from pos on, calling itself for the next
  // piece. True means the whole rest of the line fitted, so a failure further right, left-over
  // text included, lets an earlier text field try its other width. The depth is bounded by the
  // number of pieces.
  bool match(std::size_t index, std::size_t pos) {
    if (index == pieces_.size()) {
      if (pos == text_.size()) return true;
      note(pos, "the line goes on past the sheet's");
      return false;
    }
    const SheetPiece& piece = pieces_[index];
    const std::string_view rest = text_.substr(pos);
    switch (piece.kind) {
      case Kind::literal: {
        const std::string literal = styled(piece.literal, SheetStyle::file);
        if (rest.starts_with(literal)) return match(index + 1, pos + literal.size());
        // Counting equal bytes puts the failure at the first difference, not at the start of the
        // label: a line that matches 3 bytes and then stops ended early at pos + 3.
        std::size_t same = 0;
        while (same < rest.size() && same < literal.size() && rest[same] == literal[same]) ++same;
        note(pos + same,
             same == rest.size() ? "the line ends early" : "a border or label is not the sheet's");
        return false;
      }
      case Kind::fixedField:
        if (rest.size() < piece.width) {
          note(text_.size(), "the line ends early");
          return false;
        }
        piece.setText(c_, piece.slot, rest.substr(0, piece.width));
        return match(index + 1, pos + piece.width);
      case Kind::textField:
        // The full width comes first, then the empty text. With a width of 20 and 12 bytes left,
        // only the empty reading is tried. When the full reading fails further right, the second
        // setText replaces what the first stored.
        for (std::size_t width : {piece.width, std::size_t{0}}) {
          if (rest.size() < width) continue;
          piece.setText(c_, piece.slot, rest.substr(0, width));
          if (match(index + 1, pos + width)) return true;
        }
        return false;
      case Kind::number:
      case Kind::generation:
        return number(piece, index, pos);
    }
    return false;
  }

  // The sign position, the digits up to the next blank, the blank; the generation's extra one.
  bool number(const SheetPiece& piece, std::size_t index, std::size_t pos) {
    // The search starts one past pos because the sign position of a positive number is itself a
    // blank. For " 5 " at 0 the end is 2, numberOf gets " 5", and the next piece starts at 3.
    const std::size_t end = text_.find(' ', pos + 1);
    const std::optional<float> value =
        end == std::string_view::npos ? std::nullopt : numberOf(text_.substr(pos, end - pos));
    if (!value) {
      note(pos, piece.kind == Kind::generation ? "the generation is not a number"
                                               : "a rating is not a number");
      return false;
    }
    std::size_t next = end + 1;
    if (extraBlankAfter(piece, *value)) {
      if (next >= text_.size() || text_[next] != ' ') {
        note(next, "a border or label is not the sheet's");
        return false;
      }
      ++next;
    }
    // Stored before the check, because the check reads the value back through the record.
    piece.setNumber(c_, piece.slot, *value);
    // The generation is kept as the dots it comes from; a fraction may not come back the same.
    if (piece.number(c_, piece.slot) != *value) {
      note(pos, "the generation is not one the sheet can show");
      return false;
    }
    return match(index + 1, next);
  }

  const SheetLine& pieces_;
  std::string_view text_;
  Character& c_;
  std::string why_;
  std::size_t furthest_ = 0;
};

// Sheets of 40 lines in code page 437, each line ended by the line end, a blank line between
// two sheets. firstLine numbers the lines in the messages.
ReadCharacters readSheets(std::string_view bytes, std::string_view lineEnd) {
  // Sheets already read stay in the result when a later one fails, so an error can come together
  // with characters. The seed stays unset, as nothing here reads one.
  ReadCharacters read;
  std::size_t pos = 0;
  std::size_t lineNumber = 1;
  // The next line without its end; nothing (reported) when there is none.
  auto nextLine = [&](std::string_view& line) {
    const std::size_t end = bytes.find(lineEnd, pos);
    const std::size_t feed = bytes.find('\n', pos);
    // lineEnd.size() - 1 is where the LF sits inside the line end. In "ab\ncd\r\n" the first LF is
    // at 2 and the CR LF at 5, so 2 < 6 shows that a bare LF came first. With "\n" as the line end
    // both searches find the same place, and this test stays false.
    if (end == std::string_view::npos || feed < end + lineEnd.size() - 1) {
      read.error =
          at(lineNumber, pos == bytes.size()              ? "the sheet ends before its 40 lines"
                         : feed == std::string_view::npos ? "the line has no end"
                                                          : "a line ends with LF alone, not CR LF");
      return false;
    }
    line = bytes.substr(pos, end - pos);
    pos = end + lineEnd.size();
    return true;
  };
  while (true) {
    ReadCharacter one;
    for (const SheetLine* pieces : fileLines()) {
      std::string_view line;
      if (!nextLine(line)) return read;
      // Each line has its own reader, but all of them fill the same record. The line number goes
      // up after a line has passed, so the message names the one that failed.
      if (const std::string why = LineReader(*pieces, line, one.character).read(); !why.empty()) {
        read.error = at(lineNumber, why);
        return read;
      }
      ++lineNumber;
    }
    deriveHidden(one.character);
    read.characters.push_back(std::move(one));
    if (pos == bytes.size()) return read;
    std::string_view blank;
    if (!bytes.substr(pos).starts_with(lineEnd) || !nextLine(blank)) {
      read.error = at(lineNumber, "the sheet goes on after its 40 lines");
      return read;
    }
    ++lineNumber;
    // A blank line separates two sheets, so one with nothing behind it is refused.
    if (pos == bytes.size()) {
      read.error = at(lineNumber, "the sheet goes on after its 40 lines");
      return read;
    }
  }
}

// The text format: UTF-8 back to code page 437 first.
ReadCharacters readText(std::string_view utf8) {
  const cp437::FromUtf8 bytes = cp437::textFileFromUtf8(utf8);
  if (bytes.bad < utf8.size()) {
    const std::size_t line = 1 + std::count(utf8.begin(), utf8.begin() + bytes.bad, '\n');
    ReadCharacters read;
    // Decoding again at the failing place tells the two causes apart: a character that decodes is
    // one the code page lacks.
    const cp437::Utf8Step step = cp437::decodeUtf8(utf8.substr(bytes.bad));
    read.error = at(line, step.status == cp437::Utf8Status::ok
                              ? "a character that code page 437 does not have"
                              : "the text is not UTF-8");
    return read;
  }
  return readSheets(bytes.bytes, "\n");
}

// ---- JSON ----

class JsonCharacter {
 public:
  explicit JsonCharacter(const JsonValue& document) : document_(document) {}

  std::optional<JsonError> read(ReadCharacter& out) {
    c_ = &out.character;
    if (document_.type != JsonValue::Type::object) return fault(document_, "not a JSON object");
    const JsonValue* format = need(document_, "format", JsonValue::Type::string);
    if (format && format->text != "nocturne-character")
      return fault(*format, "not a nocturne character");
    const JsonValue* version = need(document_, "version", JsonValue::Type::number);
    if (version && version->number != 1 && version->number != 2)
      return fault(*version, "a version this program does not read");
    // version is null when the member is missing or of another type, so this return has to come
    // before it is read below.
    if (error_) return error_;
    const bool second = version->number == 2;
    seed(out);
    identity(second);
    characterFields();
    // The version picks the member's name; list itself goes by the type of the value it finds.
    list(FieldGroup::disciplines, second ? "disciplineList" : "disciplines");
    list(FieldGroup::backgrounds, second ? "backgroundList" : "backgrounds");
    if (const JsonValue* attributes = need(document_, "attributes", JsonValue::Type::object)) {
      ratings(*attributes, "physical", FieldGroup::physical);
      ratings(*attributes, "social", FieldGroup::social);
      ratings(*attributes, "mental", FieldGroup::mental);
    }
    if (const JsonValue* abilities = need(document_, "abilities", JsonValue::Type::object)) {
      ratings(*abilities, "talents", FieldGroup::talents);
      ratings(*abilities, "skills", FieldGroup::skills);
      ratings(*abilities, "knowledges", FieldGroup::knowledges);
    }
    ratings(document_, "virtues", FieldGroup::virtues);
    road(second);
    derangement(second);
    return error_;
  }

 private:
  std::optional<JsonError> fault(const JsonValue& value, std::string what) {
    // The first fault wins, so the read can go on after a failure without changing the message.
    if (!error_) error_ = JsonError{value.offset, std::move(what)};
    return error_;
  }

  const JsonValue* need(const JsonValue& object, std::string_view name, JsonValue::Type type) {
    // Null means the fault is already recorded, so callers just skip the field. A missing member
    // is reported at the object that lacks it, a wrong type at the value itself.
    const JsonValue* value = object.member(name);
    if (value == nullptr) {
      fault(object, "no member \"" + std::string(name) + "\"");
      return nullptr;
    }
    if (value->type != type) {
      // Indexed by the numeric value of JsonValue::Type, so the order here must follow that enum.
      constexpr std::string_view kTypes[] = {"null",   "true or false", "a number",
                                             "a text", "a list",        "an object"};
      fault(*value,
            "\"" + std::string(name) + "\" is not " + std::string(kTypes[static_cast<int>(type)]));
      return nullptr;
    }
    return value;
  }

  // A JSON text in code page 437, as the record holds texts.
  std::optional<std::string> text(const JsonValue& value) {
    const cp437::FromUtf8 bytes = cp437::textFileFromUtf8(value.text);
    if (bytes.bad < value.text.size()) {
      fault(value, "a text with a character that code page 437 does not have");
      return std::nullopt;
    }
    return bytes.bytes;
  }

  std::optional<std::string> textMember(const JsonValue& object, std::string_view name) {
    const JsonValue* value = need(object, name, JsonValue::Type::string);
    return value ? text(*value) : std::nullopt;
  }

  // A variable-length text as the steps store it: cut or padded to the field's width, or empty.
  static std::string padded(std::string text, const SheetPiece& piece) {
    // With a width of 10, "Male" gets six blanks. An empty text stays empty and does not turn into
    // ten blanks, matching the two forms in which LineReader takes a text field.
    if (!text.empty()) text.resize(piece.width, ' ');
    return text;
  }

  void seed(ReadCharacter& out) {
    // A null leaves the seed unset, while a missing member is a fault. The range is tested before
    // the cast, because converting a negative floating-point number to an unsigned type is
    // undefined; 3.5 fails the floor test.
    const JsonValue* value = document_.member("seed");
    if (value == nullptr) {
      fault(document_, "no member \"seed\"");
    } else if (value->type == JsonValue::Type::number && value->number >= 0 &&
               value->number <= 16777215 && std::floor(value->number) == value->number) {
      out.seed = static_cast<std::uint32_t>(value->number);
    } else if (value->type != JsonValue::Type::null) {
      fault(*value, "the seed is not a number from 0 to 16777215");
    }
  }

  // Version 2 has the fields as entered; version 1's are the same but for a reply of
  // underscores. An empty one is the row of underscores of an empty reply.
  void identity(bool second) {
    const JsonValue* object = &document_;
    if (second) object = need(document_, "identity", JsonValue::Type::object);
    if (object == nullptr) return;
    for (const SheetPiece* piece : fieldsOf(FieldGroup::identity)) {
      const std::optional<std::string> value = textMember(*object, piece->name);
      if (!value) return;
      // With a width of 4, an empty value is stored as "____", which enteredValue turns back into
      // an empty text.
      piece->setText(*c_, piece->slot, value->empty() ? std::string(piece->width, '_') : *value);
    }
  }

  void characterFields() {
    const SheetPiece& sex = field(FieldGroup::character, "sex");
    if (const auto value = textMember(document_, "sex")) sex.setText(*c_, 0, padded(*value, sex));
    if (const JsonValue* clan = need(document_, "clan", JsonValue::Type::object)) {
      // The clan brings its number along, unlike the sex, whose number is looked up from its
      // stored text at the end of this method.
      if (const JsonValue* number = need(*clan, "number", JsonValue::Type::number))
        c_->clanNumber = number->number;
      const SheetPiece& name = field(FieldGroup::character, "clan");
      if (const auto value = textMember(*clan, "name")) name.setText(*c_, 0, padded(*value, name));
    }
    for (std::string_view name : {"nature", "demeanor"}) {
      const SheetPiece& piece = field(FieldGroup::character, name);
      if (const auto value = textMember(document_, name)) piece.setText(*c_, 0, *value);
    }
    for (std::string_view name : {"generation", "willpower"}) {
      const SheetPiece& piece = field(FieldGroup::character, name);
      if (const JsonValue* value = need(document_, name, JsonValue::Type::number))
        piece.setNumber(*c_, 0, value->number);
    }
    c_->sexNumber = static_cast<float>(named(sexQuestion(), trimRight(c_->sexText)).value_or(0));
  }

  // The slots of a list: version 2's list as it stands (null for a slot without a name), or
  // version 1's names with their counts, one slot per point, in the order they come.
  void list(FieldGroup group, std::string_view name) {
    const std::vector<const SheetPiece*> slots = fieldsOf(group);
    const JsonValue* value = document_.member(name);
    if (value == nullptr) return void(fault(document_, "no member \"" + std::string(name) + "\""));
    std::vector<std::optional<std::string>> names;
    // A list has one item for each slot, so the position alone says where a name goes.
    if (value->type == JsonValue::Type::array) {
      if (value->items.size() != slots.size())
        return void(fault(*value, "\"" + std::string(name) + "\" has not " +
                                      std::to_string(slots.size()) + " slots"));
      for (const JsonValue& item : value->items) {
        if (item.type == JsonValue::Type::null) {
          names.emplace_back();
        } else if (item.type != JsonValue::Type::string) {
          return void(fault(item, "a slot is neither a text nor null"));
        } else if (auto slot = text(item)) {
          names.push_back(std::move(slot));
        } else {
          return;
        }
      }
    } else if (value->type == JsonValue::Type::object) {
      for (std::size_t k = 0; k < value->names.size(); ++k) {
        const std::string& key = value->names[k];
        const JsonValue& count = value->items[k];
        // With 5 slots and 4 names so far, a count of 2 is refused, since 4 + 2 > 5.
        if (count.type != JsonValue::Type::number || count.number < 1 ||
            std::floor(count.number) != count.number ||
            names.size() + static_cast<std::size_t>(count.number) > slots.size())
          return void(fault(count, "a count of points the sheet has no slots for"));
        const cp437::FromUtf8 bytes = cp437::textFileFromUtf8(key);
        // A key has no offset of its own, so the fault points to its count.
        if (bytes.bad < key.size())
          return void(fault(count, "a name with a character that code page 437 does not have"));
        // {"A": 2, "B": 1} gives A, A, B. The resize below adds slots without a name, so that the
        // last loop can index every slot.
        names.insert(names.end(), static_cast<std::size_t>(count.number), bytes.bytes);
      }
      names.resize(slots.size());
    } else {
      return void(fault(*value, "\"" + std::string(name) + "\" is neither a list nor an object"));
    }
    // A slot without a name is left as the new record has it, while an empty text from a list is
    // stored as empty.
    for (std::size_t k = 0; k < slots.size(); ++k)
      if (names[k]) slots[k]->setText(*c_, slots[k]->slot, padded(*names[k], *slots[k]));
  }

  void ratings(const JsonValue& parent, std::string_view name, FieldGroup group) {
    const JsonValue* object = need(parent, name, JsonValue::Type::object);
    if (object == nullptr) return;
    for (const SheetPiece* piece : fieldsOf(group))
      if (const JsonValue* value = need(*object, piece->name, JsonValue::Type::number))
        piece->setNumber(*c_, piece->slot, value->number);
  }

  // The Road line as version 2 has it, or as the step writes it from the name and rating.
  void road(bool second) {
    const JsonValue* road = need(document_, "road", JsonValue::Type::object);
    if (road == nullptr) return;
    const JsonValue* rating = need(*road, "rating", JsonValue::Type::number);
    if (rating == nullptr) return;
    c_->roadRating = rating->number;
    const SheetPiece& line = field(FieldGroup::character, "road");
    if (second) {
      if (const JsonValue* number = need(*road, "number", JsonValue::Type::number))
        c_->roadNumber = number->number;
      if (const auto value = textMember(*road, "text")) line.setText(*c_, 0, *value);
      return;
    }
    const std::optional<std::string> name = textMember(*road, "name");
    if (!name) return;
    // "Devil" and 8 give "Devil:  8", as numberText brings its own sign position. An empty name
    // gets no colon, so roadName finds no road in the line.
    line.setText(*c_, 0, *name + (name->empty() ? "" : ":") + " " + numberText(rating->number));
    c_->roadNumber = static_cast<float>(named(roadQuestion(), *name).value_or(0));
  }

  // Version 2's field as it stands; from version 1's name, as the chooser's texts run: the
  // name, a comma and underscores to the field's width, or only underscores for none.
  void derangement(bool second) {
    const SheetPiece& piece = field(FieldGroup::character, "derangement");
    const std::optional<std::string> value =
        textMember(document_, second ? "derangementText" : "derangement");
    if (!value) return;
    std::string text = *value;
    // With a width of 12, "Amnesia" becomes "Amnesia,____", which derangementValue takes apart
    // again. The max keeps resize from cutting a name already longer than the field.
    if (!second) {
      if (!text.empty()) text += ',';
      text.resize(std::max(text.size(), piece.width), '_');
    }
    piece.setText(*c_, 0, text);
  }

  const JsonValue& document_;
  Character* c_ = nullptr;
  std::optional<JsonError> error_;
};

std::string atByte(const JsonError& error) {
  return "byte " + std::to_string(error.offset) + ": " + error.what;
}

ReadCharacters readJson(std::string_view text) {
  ReadCharacters read;
  const JsonDocuments documents = readJsonValues(text);
  // The values are read before the parser's own error is looked at, so a fault inside one of them
  // is reported in its place.
  for (const JsonValue& document : documents.values) {
    ReadCharacter one;
    if (const std::optional<JsonError> error = JsonCharacter(document).read(one)) {
      read.error = atByte(*error);
      return read;
    }
    read.characters.push_back(std::move(one));
  }
  if (documents.error) read.error = atByte(*documents.error);
  return read;
}

}  // namespace

ReadCharacters readCharacters(std::string_view bytes) {
  // The position serves to tell the formats apart. The readers get all the bytes, leading blanks
  // included, because a sheet line has to match from its first byte and JSON faults are given as
  // offsets.
  const std::size_t first = bytes.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) {
    ReadCharacters read;
    read.error = at(1, "no character in it");
    return read;
  }
  if (bytes[first] == '{' || bytes[first] == '[') return readJson(bytes);
  const std::size_t feed = bytes.find('\n');
  // The end of the first line decides for the whole input, and feed > 0 keeps the look at the byte
  // before it in range. Input with no LF at all is taken as text.
  if (feed != std::string_view::npos && feed > 0 && bytes[feed - 1] == '\r')
    return readSheets(bytes, "\r\n");
  return readText(bytes);
}

}  // namespace nocturne
