#include "terminal/character_set.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "sheet/sheet_layout.h"

namespace nocturne {
namespace {

std::string glyphs(const CharacterSet& set, std::string_view cp437Text) {
  std::string out;
  for (char c : cp437Text) out += set.glyph(static_cast<std::uint8_t>(c));
  return out;
}

TEST(CharacterSet, Utf8DrawsTheUnicodeCharacters) {
  for (const CharacterSet& set : {CharacterSet(), CharacterSet("UTF-8"), CharacterSet("utf8"),
                                  CharacterSet("UTF-8", CharacterSet::Conversions::none)}) {
    EXPECT_TRUE(set.isUtf8());
    for (int ch = 0; ch < 256; ++ch) {
      const std::string one(1, static_cast<char>(ch));
      EXPECT_EQ(set.glyph(static_cast<std::uint8_t>(ch)), cp437::toUtf8(one)) << ch;
    }
  }
}

TEST(CharacterSet, Latin1DrawsWhatItHasAndAsciiForTheRest) {
  const CharacterSet latin1("ISO-8859-1");
  ASSERT_FALSE(latin1.isUtf8());
  const std::vector<std::pair<std::uint8_t, std::string>> cases = {
      {'A', "A"},     {0x00, " "},  {0x82, "\xE9"},  // é
      {0x9C, "\xA3"},                                // £
      {0xFF, "\xA0"},                                // no-break space
      {0xE1, "\xDF"},                                // ß
      {0x15, "\xA7"},                                // §, a glyph of a control byte
      {0xC9, "/"},    {0xBB, "\\"}, {0xCD, "-"},    {0xBA, "|"},
      {0xCE, "-"},    {0xDA, "/"},  {0xC4, "-"},    {0xB3, "|"},  // single lines too
      {0xB0, "?"},    {0x01, "?"},  {0xE0, "?"},    {0x9F, "?"},  // ░ ☺ α ƒ
  };
  for (const auto& [ch, bytes] : cases) {
    EXPECT_EQ(latin1.glyph(ch), bytes) << int(ch);
  }
}

// In no set is a glyph a control byte, nor, where it is one byte, a byte 0x80-0x9F: an 8-bit
// terminal takes those for controls (0x9B starts a sequence, 0x90 a string).
TEST(CharacterSet, NoGlyphIsAControl) {
  for (const char* name : {"ISO-8859-1", "ISO-8859-15", "KOI8-R", "CP1252", "EUC-JP"}) {
    const CharacterSet set(name);
    ASSERT_FALSE(set.isUtf8()) << name;
    for (int ch = 0; ch < 256; ++ch) {
      const std::string_view glyph = set.glyph(static_cast<std::uint8_t>(ch));
      ASSERT_FALSE(glyph.empty());
      for (char c : glyph) {
        const auto b = static_cast<unsigned char>(c);
        EXPECT_FALSE(b < 0x20 || b == 0x7F) << name << " " << ch;
        EXPECT_FALSE(glyph.size() == 1 && b >= 0x80 && b <= 0x9F) << name << " " << ch;
      }
    }
  }
  // CP1252 has ƒ, at 0x83: drawn "?" all the same. KOI8-R has box drawing of its own.
  EXPECT_EQ(CharacterSet("CP1252").glyph(0x9F), "?");
  EXPECT_EQ(CharacterSet("CP1252").glyph(0x84), "\xE4");  // ä
  EXPECT_EQ(CharacterSet("KOI8-R").glyph(0xCD), "\xA0");  // ═
}

// A set that cannot be reached, one iconv does not know or any but UTF-8 without iconv (the
// static program), is taken as ASCII: drawn with ASCII glyphs and the saved sheet's borders,
// and a typed byte above 0x7F is no character, so no byte above 0x7F goes either way.
TEST(CharacterSet, UnreachableSetsAreAscii) {
  for (const CharacterSet& set :
       {CharacterSet("no such set"), CharacterSet("ISO-8859-1", CharacterSet::Conversions::none),
        CharacterSet("KOI8-R", CharacterSet::Conversions::none)}) {
    EXPECT_FALSE(set.isUtf8()) << set.name();
    for (int ch = 0; ch < 256; ++ch) {
      const std::string_view glyph = set.glyph(static_cast<std::uint8_t>(ch));
      ASSERT_EQ(glyph.size(), 1u) << set.name() << " " << ch;
      EXPECT_TRUE(glyph[0] >= 0x20 && glyph[0] < 0x7F) << set.name() << " " << ch;
    }
    EXPECT_EQ(glyphs(set, "A~ \xC9\xCD\xBB\x82"), "A~ /-\\?") << set.name();
    // Every printable ASCII character is itself, drawn, typed and written.
    std::string printable;
    for (char ch = 0x20; ch < 0x7F; ++ch) {
      printable += ch;
      EXPECT_EQ(set.glyph(static_cast<std::uint8_t>(ch)), std::string(1, ch)) << set.name();
      const auto step = set.decode(std::string(1, ch));
      EXPECT_EQ(step.status, cp437::Utf8Status::ok) << set.name() << " " << ch;
      EXPECT_EQ(step.codePoint, static_cast<char32_t>(ch)) << set.name();
    }
    EXPECT_EQ(set.fromUtf8(printable), printable) << set.name();
    EXPECT_EQ(set.decode("\x7F").status, cp437::Utf8Status::ok) << set.name();
    EXPECT_EQ(set.glyph(0x7F), "?") << set.name();  // the house, byte 127
    for (const auto& [bytes, status] : std::vector<std::pair<std::string, cp437::Utf8Status>>{
             {"a\xE9", cp437::Utf8Status::ok},
             {"\xE9", cp437::Utf8Status::invalid},
             {"\xC3\xA9", cp437::Utf8Status::invalid}}) {
      const auto step = set.decode(bytes);
      EXPECT_EQ(step.status, status) << set.name() << " " << ::testing::PrintToString(bytes);
      EXPECT_EQ(step.length, 1u);
    }
    EXPECT_EQ(set.fromUtf8("Name: René ╔═╗"), "Name: Ren? /-\\") << set.name();
  }
}

// The sheet's border characters fall back to exactly what the saved sheet draws them with.
TEST(CharacterSet, BordersFallBackToTheSavedSheetsCharacters) {
  const std::string borders = "╔╗╚╝═║╠╣╦╩╬";
  const std::string screen = styled(borders, SheetStyle::screen);
  const std::string file = styled(borders, SheetStyle::file);
  ASSERT_EQ(screen.size(), 11u);
  EXPECT_EQ(glyphs(CharacterSet("ISO-8859-1"), screen), file);
  for (std::size_t i = 0; i < screen.size(); ++i) {
    EXPECT_EQ(cp437::asciiBorder(static_cast<std::uint8_t>(screen[i])), file[i]) << i;
  }
  EXPECT_EQ(cp437::asciiBorder('A'), 0);
  EXPECT_EQ(cp437::asciiBorder(0xDB), 0);  // █ is no border
}

TEST(CharacterSet, DecodesTheBytesOfOneCharacter) {
  using S = cp437::Utf8Status;
  struct Case {
    const char* set;
    std::string bytes;
    S status;
    char32_t codePoint;
    std::size_t length;
  };
  const std::vector<Case> cases = {
      {"UTF-8", "\xC3\xA9", S::ok, U'é', 2},
      {"UTF-8", "\xC3", S::incomplete, 0, 0},
      {"UTF-8", "\xFF", S::invalid, 0, 1},
      // The first and last character of each length, and the forms UTF-8 forbids: overlong
      // ones, surrogates, beyond U+10FFFF, a continuation byte on its own.
      {"UTF-8", "\x7F", S::ok, 0x7F, 1},
      {"UTF-8", "\xC2\x80", S::ok, 0x80, 2},
      {"UTF-8", "\xDF\xBF", S::ok, 0x7FF, 2},
      {"UTF-8", "\xE0\xA0\x80", S::ok, 0x800, 3},
      {"UTF-8", "\xED\x9F\xBF", S::ok, 0xD7FF, 3},
      {"UTF-8", "\xEE\x80\x80", S::ok, 0xE000, 3},
      {"UTF-8", "\xEF\xBF\xBF", S::ok, 0xFFFF, 3},
      {"UTF-8", "\xF0\x90\x80\x80", S::ok, 0x10000, 4},
      {"UTF-8", "\xF4\x8F\xBF\xBF", S::ok, 0x10FFFF, 4},
      {"UTF-8", "\xC0\xAF", S::invalid, 0, 1},
      {"UTF-8", "\xC1\xBF", S::invalid, 0, 1},
      {"UTF-8", "\xE0\x9F\xBF", S::invalid, 0, 1},
      {"UTF-8", "\xF0\x8F\xBF\xBF", S::invalid, 0, 1},
      {"UTF-8", "\xED\xA0\x80", S::invalid, 0, 1},
      {"UTF-8", "\xED\xBF\xBF", S::invalid, 0, 1},
      {"UTF-8", "\xF4\x90\x80\x80", S::invalid, 0, 1},
      {"UTF-8", "\xF5\x80\x80\x80", S::invalid, 0, 1},
      {"UTF-8", "\x80", S::invalid, 0, 1},
      {"UTF-8",
       "\xE2\x82"
       "a",
       S::invalid, 0, 1},
      {"UTF-8", "\xF0\x90\x80", S::incomplete, 0, 0},
      // A byte that starts no character is no start of one cut off either.
      {"UTF-8", "\xC0", S::invalid, 0, 1},
      {"UTF-8", "\xC1\x80", S::invalid, 0, 1},
      {"UTF-8", "\xF5\x80", S::invalid, 0, 1},
      {"UTF-8", "\xF7", S::invalid, 0, 1},
      {"ISO-8859-1", "\xE9", S::ok, U'é', 1},
      {"ISO-8859-1", "\xE9\xE8", S::ok, U'é', 1},
      {"ISO-8859-15", "\xA4", S::ok, U'€', 1},
      {"EUC-JP", "\xA4\xA2", S::ok, U'あ', 2},
      {"EUC-JP", "\xA4", S::incomplete, 0, 0},
      {"EUC-JP",
       "\xA4"
       "a",
       S::invalid, 0, 1},
  };
  for (const auto& c : cases) {
    const auto step = CharacterSet(c.set).decode(c.bytes);
    EXPECT_EQ(step.status, c.status) << c.set << " " << ::testing::PrintToString(c.bytes);
    if (c.status == S::incomplete) continue;
    EXPECT_EQ(step.length, c.length) << c.set << " " << ::testing::PrintToString(c.bytes);
    if (c.status == S::ok) {
      EXPECT_EQ(step.codePoint, c.codePoint) << c.set;
    }
  }
}

// Whole texts: what a terminal in cooked mode sends (lines), and the transcript it shows.
TEST(CharacterSet, ConvertsTextBothWays) {
  const CharacterSet latin1("ISO-8859-1");
  std::string typed = "Ren\xE9\n\xA4";
  EXPECT_EQ(latin1.toUtf8(typed), "René\n¤");
  EXPECT_EQ(typed, "");
  const CharacterSet eucJp("EUC-JP");
  typed = "a\xA4\xA2\xA4";  // あ, then the first byte of another
  EXPECT_EQ(eucJp.toUtf8(typed), "aあ");
  EXPECT_EQ(typed, "\xA4");
  typed += "\xA4";
  EXPECT_EQ(eucJp.toUtf8(typed), "い");
  typed =
      "\xFF"
      "b";
  EXPECT_EQ(eucJp.toUtf8(typed),
            "\uFFFD"
            "b");

  EXPECT_EQ(latin1.fromUtf8("Name: René\n\f╔═╗ ░ €"), "Name: Ren\xE9\n\f/-\\ ? ?");
  EXPECT_EQ(CharacterSet().fromUtf8("╔ é"), "╔ é");
}

// The locale chosen by the environment names the set; C and POSIX keep UTF-8. The program's own
// locale stays "C" afterwards.
TEST(CharacterSet, FromTheLocale) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C", "UTF-8"}, {"POSIX", "UTF-8"}, {"C.UTF-8", "UTF-8"}, {"fr_FR.ISO-8859-1", "ISO-8859-1"}};
  for (const auto& [locale, set] : cases) {
    if (!std::setlocale(LC_CTYPE, locale.c_str())) {
      std::printf("locale %s is not installed: not tried\n", locale.c_str());
      continue;
    }
    std::setlocale(LC_CTYPE, "C");
    ::setenv("LC_ALL", locale.c_str(), 1);
    EXPECT_EQ(CharacterSet::fromLocale().name(), set) << locale;
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  }
  ::unsetenv("LC_ALL");
}

}  // namespace
}  // namespace nocturne
