// The writers beyond the saved sheet, in what the golden runs do not reach: texts that JSON and
// Markdown must escape, fields never assigned, the sheet's fill-in underscores, slots named
// more than once or not at all.
#include "sheet/sheet_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

#include "filled_character.h"

namespace nocturne {
namespace {

// Builds the expected JSON for a field of NULs, where each of the 14 characters becomes an escape
// of its own.
std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

struct FieldCase {
  // Serves both as the printed value and, after cleaning, as the test's name, so no two cases may
  // have the same text.
  const char* what;
  // Applied to a fresh filled character. It does nothing in the cases that check the filled
  // character as it stands.
  std::function<void(Character&)> change;
  std::string json;      // a part of the JSON line
  std::string markdown;  // a part of the Markdown
  // What GoogleTest prints for the case: what it is about (instead of the object's bytes).
  friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.what; }
};

class WrittenField : public ::testing::TestWithParam<FieldCase> {};

// Looks for the case's two parts inside the whole output, so a case pins one field and does not
// break when another field's writing changes. On failure the full output is printed, as the part
// alone would not show what was written instead.
TEST_P(WrittenField, ReadsAsTheRecordHoldsIt) {
  Character c = testing::filledCharacter();
  GetParam().change(c);
  const std::string json = formatCharacter(c, SheetFormat::json, 42);
  EXPECT_NE(json.find(GetParam().json), std::string::npos) << json;
  // The first line feed must also be the last byte. That proves both that the record ends its line
  // and that nothing inside it breaks the line, which JSON Lines readers depend on.
  EXPECT_EQ(json.find('\n'), json.size() - 1);  // one line
  const std::string markdown = formatCharacter(c, SheetFormat::markdown, 42);
  EXPECT_NE(markdown.find(GetParam().markdown), std::string::npos) << markdown;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrittenField,
    ::testing::Values(
        FieldCase{"escapes", [](Character& c) { c.name = "Ana\x8Bs \"*the*\" | a\\b\t"; },
                  R"("name":"Ana)"
                  "\xC3\xAF"
                  R"(s \"*the*\" | a\\b\u0009")",
                  "# Ana\xC3\xAFs \"\\*the\\*\" \\| a\\\\b \n"},
        FieldCase{"markup of the extensions",
                  [](Character& c) { c.name = "{.x} www.a.example @b :c: =d!"; },
                  R"("name":"{.x} www.a.example @b :c: =d!")",
                  R"(# \{\.x\} www\.a\.example \@b \:c\: \=d\!)"},
        FieldCase{"empty identity", [](Character& c) { c.player.fill('_'); },
                  R"("player":"","chronicle":"Paris by Night 1197")", "| Player | |\n"},
        FieldCase{"unnamed character", [](Character& c) { c.name.fill('_'); }, R"("name":"")",
                  "# Character\n"},
        FieldCase{"never assigned", [](Character& c) { c.nature = FixedText<14>(); },
                  R"("nature":")" + repeated("\\u0000", 14) + "\"",
                  "| Nature |" + std::string(16, ' ') + "|\n"},
        FieldCase{"default derangement", [](Character&) {}, R"("derangement":"")",
                  "| Derangement | |\n"},
        FieldCase{"derangement with its comma and line",
                  [](Character& c) { c.derangement = "Amnesia,_______________"; },
                  R"("derangement":"Amnesia")", "| Derangement | Amnesia |\n"},
        FieldCase{"derangement cut at the comma",
                  [](Character& c) { c.derangement = "Multiple Personalities,"; },
                  R"("derangement":"Multiple Personalities")",
                  "| Derangement | Multiple Personalities |\n"},
        FieldCase{"slots counted in the order they first appear", [](Character&) {},
                  R"("disciplines":{"Auspex":2,"Presence":1},)"
                  R"("attributes":{"physical":{"Strength":2,"Dexterity":3,"Stamina":2},)",
                  "| Auspex | 2 |\n| Presence | 1 |\n"},
        FieldCase{"slots without a name left out",
                  [](Character& c) {
                    // Slot 1 holds the only Presence. Auspex stands in the slots around it, so its
                    // count stays 2 while Presence vanishes from the object.
                    c.disciplineNames[1] = FixedText<14>();
                    // The blank line expected after Resources shows that the list ends there, with
                    // no row for the emptied slot.
                    c.backgroundNames[2].clear();
                  },
                  R"("disciplines":{"Auspex":2},)",
                  "| Generation | 2 |\n| Contacts | 1 |\n| Resources | 1 |\n\n"},
        FieldCase{"two-digit ratings and fractions are numbers",
                  [](Character& c) {
                    c.talents[0] = 13;
                    // A fraction shows that the number is written as it is held, neither rounded
                    // nor quoted. With the clan text emptied as well, the name must still appear,
                    // as an empty string.
                    c.clanNumber = 11.5;
                    c.clanText.clear();
                  },
                  R"("clan":{"number":11.5,"name":""})", "| Acting | 13 |"},
        FieldCase{"a road without its label", [](Character& c) { c.roadText = "  0"; },
                  R"("road":{"name":"","rating":7,"number":0,"text":"  0"})", "| Road | 7 |\n"}),
    [](const ::testing::TestParamInfo<FieldCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter's name, so "empty
      // identity" becomes "empty_identity". Texts that differ only in punctuation would collide
      // and be refused. The cast below matters because isalnum is undefined for negative char
      // values.
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// The text format is the saved sheet's bytes read as code page 437, with LF.
TEST(TextExport, IsTheSheetInUtf8WithLineFeeds) {
  Character c = testing::filledCharacter();
  c.name = "Ana\x8Bs";
  const std::string sheet = formatCharacter(c, SheetFormat::sheet, 0);
  const std::string text = formatCharacter(c, SheetFormat::text, 0);
  // 40 lines of 80 columns, each with CR LF: 40 * 82 = 3280 bytes.
  EXPECT_EQ(sheet.size(), 3280u);
  EXPECT_TRUE(text.starts_with("/---"));
  // The single byte 8B has become two, so the text may not be measured in bytes as the sheet is.
  EXPECT_NE(text.find("| Name: Ana\xC3\xAFs "), std::string::npos);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  // Together with the missing CR, this shows that each line kept its end and lost only the CR.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 40);
}

TEST(FormatNames, EachHasItsExtension) {
  for (const auto& [name, extension] : {std::pair{"sheet", ".txt"}, std::pair{"text", ".txt"},
                                        std::pair{"markdown", ".md"}, std::pair{"json", ".json"}}) {
    const auto format = sheetFormatNamed(name);
    // Must stop the test here, since the next line dereferences the result.
    ASSERT_TRUE(format) << name;
    EXPECT_EQ(sheetFormatExtension(*format), extension);
  }
  // Names are matched with their case, and an empty name does not fall back to a default format.
  EXPECT_FALSE(sheetFormatNamed("JSON"));
  EXPECT_FALSE(sheetFormatNamed(""));
}

}  // namespace
}  // namespace nocturne
