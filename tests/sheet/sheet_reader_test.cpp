// Reading characters back: every format the program writes reads back to the same sheet, JSON
// of version 1 as far as it goes, and each kind of damage is named with its line or byte.
#include "sheet/sheet_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sheet/filled_character.h"
#include "sheet/sheet_formats.h"

namespace nocturne {
namespace {

std::string sheetOf(const Character& c) {
  return formatCharacter(c, SheetFormat::sheet, std::nullopt);
}

// The character read back from its own text in the format, as a saved sheet again.
std::string throughFormat(const Character& c, SheetFormat format) {
  const ReadCharacters read = readCharacters(formatCharacter(c, format, 7));
  EXPECT_EQ(read.error, "");
  if (read.characters.size() != 1) return "not one character";
  return sheetOf(read.characters[0].character);
}

struct Variant {
  const char* what;
  std::function<void(Character&)> change;
};

// Characters the dialogue can make that stretch the sheet: a two-digit Ability, no clan text,
// fields never assigned (NULs), an empty Background slot, a chosen derangement, a Road line
// without its label, every high letter of code page 437 in the identity.
const Variant kVariants[] = {
    {"filled", [](Character&) {}},
    {"a rating of 13", [](Character& c) { c.talents[6] = 13; }},
    {"generation 8", [](Character& c) { c.backgroundDots[3] = 5; }},
    {"no clan text", [](Character& c) { c.clanText.clear(); }},
    {"fields never assigned",
     [](Character& c) {
       c.nature = Character().nature;
       c.disciplineNames[1] = Character().disciplineNames[1];
       c.roadText = Character().roadText;
     }},
    {"an empty background slot", [](Character& c) { c.backgroundNames[4].clear(); }},
    {"a derangement", [](Character& c) { c.derangement = "Delusions of Grandeur,_"; }},
    {"a road without its label", [](Character& c) { c.roadText = "  0"; }},
    {"identity of underscores and high letters",
     [](Character& c) {
       c.name = "___";
       c.player = std::string(29, '_');
       c.age = "\x80\x81\x9B\xA8\xB0\xDB\xE0\xFD\xFE\xFF";
       c.haven = "a,\"b\" ; c";
     }},
};

TEST(SheetReader, EveryFormatReadsBackToTheSameSheet) {
  for (const Variant& variant : kVariants) {
    Character c = testing::filledCharacter();
    variant.change(c);
    const std::string sheet = sheetOf(c);
    EXPECT_EQ(throughFormat(c, SheetFormat::sheet), sheet) << variant.what;
    EXPECT_EQ(throughFormat(c, SheetFormat::text), sheet) << variant.what;
    EXPECT_EQ(throughFormat(c, SheetFormat::json), sheet) << variant.what;
  }
}

// What the sheet does not show comes from what it does: the numbers of sex, clan and Road, the
// Road rating, the Generation dots; a sheet has no seed.
TEST(SheetReader, WorksOutTheNumbersTheSheetDoesNotShow) {
  const ReadCharacters read = readCharacters(sheetOf(testing::filledCharacter()));
  ASSERT_EQ(read.characters.size(), 1u) << read.error;
  const Character& c = read.characters[0].character;
  EXPECT_EQ(c.sexNumber, 1);
  EXPECT_EQ(c.clanNumber, 16);
  EXPECT_EQ(c.roadNumber, 6);
  EXPECT_EQ(c.roadRating, 7);
  EXPECT_EQ(c.backgroundDots[3], 2);
  EXPECT_FALSE(read.characters[0].seed);
  // JSON keeps the seed it names.
  const ReadCharacters json =
      readCharacters(formatCharacter(testing::filledCharacter(), SheetFormat::json, 4321));
  ASSERT_EQ(json.characters.size(), 1u) << json.error;
  EXPECT_EQ(json.characters[0].seed, 4321u);
}

// Several characters one after another, as a batch writes them to one stream.
TEST(SheetReader, ReadsBatchesInEveryFormat) {
  Character second = testing::filledCharacter();
  second.name = "Second";
  for (SheetFormat format : {SheetFormat::sheet, SheetFormat::text, SheetFormat::json}) {
    const std::string stream = formatCharacter(testing::filledCharacter(), format, 1) +
                               std::string(sheetFormatSeparator(format)) +
                               formatCharacter(second, format, 2);
    const ReadCharacters read = readCharacters(stream);
    ASSERT_EQ(read.characters.size(), 2u) << read.error;
    EXPECT_EQ(sheetOf(read.characters[1].character), sheetOf(second));
  }
}

// Version 1 has no slot lists: each name fills as many slots as its count, in the order given;
// its derangement name and Road name make the sheet's texts again.
TEST(SheetReader, JsonVersionOneFillsTheSlotsInOrder) {
  std::string json = formatCharacter(testing::filledCharacter(), SheetFormat::json, 1);
  json.replace(json.find("\"version\":2"), 11, "\"version\":1");
  json.erase(json.find(",\"identity\""), json.rfind('}') - json.find(",\"identity\""));
  const auto roadExtra = json.find(",\"number\":0,\"text\"");
  json.erase(roadExtra, json.find('}', roadExtra) - roadExtra);
  json.replace(json.find("\"derangement\":\"\""), 16, "\"derangement\":\"Amnesia\"");
  const ReadCharacters read = readCharacters(json);
  ASSERT_EQ(read.characters.size(), 1u) << read.error;
  const Character& c = read.characters[0].character;
  EXPECT_EQ(c.disciplineNames[0], "Auspex        ");
  EXPECT_EQ(c.disciplineNames[1], "Auspex        ");
  EXPECT_EQ(c.disciplineNames[2], "Presence      ");
  EXPECT_EQ(c.backgroundNames[1], "Generation");
  EXPECT_EQ(c.backgroundNames[2], "Contacts  ");
  EXPECT_EQ(c.roadText, "Humanity:  7   ");
  EXPECT_EQ(c.derangement, "Amnesia,______________");
  EXPECT_EQ(c.haven, "Crypt under Saint-Severin     ");
}

struct Damage {
  const char* what;
  std::function<std::string()> file;
  std::string error;
};

std::string filledSheet() {
  return sheetOf(testing::filledCharacter());
}
std::string filledJson() {
  return formatCharacter(testing::filledCharacter(), SheetFormat::json, 1);
}
// The sheet with the text at the first place of what replaced.
std::string replaced(std::string text, std::string_view what, std::string_view with) {
  text.replace(text.find(what), what.size(), with);
  return text;
}
std::string at(std::string_view text, std::string_view what) {
  return std::to_string(text.find(what));
}

const Damage kDamage[] = {
    {"nothing", [] { return std::string("\r\n \n"); }, "line 1: no character in it"},
    {"a line short", [] { return filledSheet().substr(0, filledSheet().size() - 82); },
     "line 40: the sheet ends before its 40 lines"},
    {"cut in a line", [] { return filledSheet().substr(0, 500); }, "line 7: the line has no end"},
    {"a rating as a letter", [] { return replaced(filledSheet(), "Str. 2 ", "Str. x "); },
     "line 7: a rating is not a number"},
    {"a rating without its blank", [] { return replaced(filledSheet(), "Str. 2 ", "Str.  2"); },
     "line 7: a rating is not a number"},
    {"a fraction", [] { return replaced(filledSheet(), "Dex. 3 ", "Dex. 3.50 "); },
     "line 8: a rating is not a number"},
    {"the generation", [] { return replaced(filledSheet(), " 11 ", " ll "); },
     "line 2: the generation is not a number"},
    // Kept as the Generation dots it comes from, a tenth would not come back the same.
    {"a generation that is no number of dots",
     [] { return replaced(filledSheet(), " 11        |", " .1         |"); },
     "line 2: the generation is not one the sheet can show"},
    {"a label", [] { return replaced(filledSheet(), "Chronicle:", "Chronicle;"); },
     "line 5: a border or label is not the sheet's"},
    {"a border",
     [] {
       return replaced(filledSheet(), "|---------------------------------------|",
                       "|--------------------------------------||");
     },
     "line 8: a border or label is not the sheet's"},
    {"a longer field", [] { return replaced(filledSheet(), "Architect", "Architect "); },
     "line 16: a border or label is not the sheet's"},
    {"a line too long", [] { return replaced(filledSheet(), "|\r\n", "| \r\n"); },
     "line 2: the line goes on past the sheet's"},
    {"a line feed alone", [] { return replaced(filledSheet(), "|\r\n", "|\n"); },
     "line 2: a line ends with LF alone, not CR LF"},
    {"more after the sheet", [] { return filledSheet() + "x"; },
     "line 41: the sheet goes on after its 40 lines"},
    {"a text not UTF-8",
     [] {
       return replaced(formatCharacter(testing::filledCharacter(), SheetFormat::text, 1), "Lucien",
                       "Luc\xC3");
     },
     "line 2: the text is not UTF-8"},
    {"a text with a letter code page 437 lacks",
     [] {
       return replaced(formatCharacter(testing::filledCharacter(), SheetFormat::text, 1), "Paris",
                       "Pa\xE2\x82\xACis");
     },
     "line 5: a character that code page 437 does not have"},
    {"JSON cut short", [] { return filledJson().substr(0, 38); },
     "byte 31: a string is not closed"},
    {"JSON with a rating as text",
     [] { return replaced(filledJson(), "\"Strength\":2", "\"Strength\":\"2\""); },
     "byte " + at(replaced(filledJson(), "\"Strength\":2", "\"Strength\":\"2\""), "\"2\"") +
         ": \"Strength\" is not a number"},
    {"JSON without a member", [] { return replaced(filledJson(), "\"willpower\"", "\"will\""); },
     "byte 0: no member \"willpower\""},
    {"JSON of another version",
     [] { return replaced(filledJson(), "\"version\":2", "\"version\":3"); },
     "byte " + at(filledJson(), "2,") + ": a version this program does not read"},
    {"JSON of something else", [] { return std::string("{\"format\":\"x\"}"); },
     "byte 10: not a nocturne character"},
    {"JSON with a seed past 24 bits",
     [] { return replaced(filledJson(), "\"seed\":1", "\"seed\":16777216"); },
     "byte " + at(filledJson(), "1,\"name\"") + ": the seed is not a number from 0 to 16777215"},
    {"JSON with a slot too many",
     [] { return replaced(filledJson(), "\"disciplineList\":[", "\"disciplineList\":[null,"); },
     "byte " + at(filledJson(), "[\"Auspex\"") + ": \"disciplineList\" has not 3 slots"},
    {"JSON nested too deep", [] { return std::string(100000, '['); },
     "byte 65: values nested too deep"},
    {"JSON Lines with a damaged second line", [] { return filledJson() + "{\"format\":}\n"; },
     "byte " + std::to_string(filledJson().size() + 10) + ": not a JSON value"},
};

TEST(SheetReader, NamesTheDamageAndWhereItIs) {
  for (const Damage& damage : kDamage) {
    const ReadCharacters read = readCharacters(damage.file());
    EXPECT_EQ(read.error, damage.error) << damage.what;
  }
}

}  // namespace
}  // namespace nocturne
