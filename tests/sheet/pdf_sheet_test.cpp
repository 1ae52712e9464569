// The printable sheet's ratings as dots where the dialogue lets a rating be anything, the
// pages a batch takes on each paper, and the paper names.
#include "sheet/pdf_sheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "filled_character.h"

namespace nocturne {
namespace {

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // Going on one character past a match's start, not past its end, counts overlapping matches too.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

struct DotsCase {
  const char* what;
  float rating;
  std::string dots;    // the dots font's text: 1 filled, 0 empty
  std::string number;  // shown beside them, or empty
  friend void PrintTo(const DotsCase& c, std::ostream* os) { *os << c.what; }
};

class RatingDots : public ::testing::TestWithParam<DotsCase> {};

TEST_P(RatingDots, FillAsManyAsTheRatingHas) {
  Character c = testing::filledCharacter();
  c.strength = GetParam().rating;
  const std::string pdf = pdfSheets({&c, 1}, {});
  // Strength is the first trait on the page: its dots are the first the page shows.
  const auto first = pdf.find("Td /F3 ");
  ASSERT_NE(first, std::string::npos);
  // The page content is not compressed, so the text shown can be read straight from between the
  // parentheses.
  const auto open = pdf.find('(', first) + 1;
  EXPECT_EQ(pdf.substr(open, pdf.find(')', open) - open), GetParam().dots);
  // When no number is expected this looks for "() Tj", an empty text, which must not be in the
  // file.
  const auto number = pdf.find("(" + GetParam().number + ") Tj");
  EXPECT_EQ(number != std::string::npos, !GetParam().number.empty());
}

// Whole ratings from 0 up show as dots alone, even 13. 2.5 fills two dots and -1 none, both with
// the number beside them, and 1e30 stops at twenty dots. GoogleTest makes the case's name part of
// the test's, so it must be unique and free of blanks and signs.
INSTANTIATE_TEST_SUITE_P(Table, RatingDots,
                         ::testing::Values(DotsCase{"zero", 0, "00000", ""},
                                           DotsCase{"three", 3, "11100", ""},
                                           DotsCase{"five", 5, "11111", ""},
                                           DotsCase{"thirteen", 13, "1111111111111", ""},
                                           DotsCase{"fractional", 2.5f, "11000", "2.5"},
                                           DotsCase{"negative", -1, "00000", "-1"},
                                           DotsCase{"huge", 1e30f, std::string(20, '1'), "1e+30"}),
                         [](const auto& info) { return std::string(info.param.what); });

// A batch of more than one adds roster pages to the one page per character. On A4 the first roster
// page takes 47 characters, so 48 of them need 48 + 2 = 50 pages; on Letter it takes 44.
TEST(PdfSheet, PagesOfABatchOnEitherPaper) {
  const Character c = testing::filledCharacter();
  const struct {
    std::size_t characters;
    Paper paper;
    std::size_t pages;
  } cases[] = {
      {1, Paper::a4, 1},       {2, Paper::a4, 3},       {47, Paper::a4, 48},
      {48, Paper::a4, 50},     {60, Paper::letter, 62}, {44, Paper::letter, 45},
      {45, Paper::letter, 47}, {100, Paper::a4, 103},
  };
  for (const auto& [characters, paper, pages] : cases) {
    const std::vector<Character> batch(characters, c);
    const std::string pdf = pdfSheets(batch, {paper, {}});
    // The blank after Page keeps the page tree's "/Type /Pages" out of the count.
    EXPECT_EQ(occurrences(pdf, "/Type /Page "), pages) << characters;
    EXPECT_NE(
        pdf.find(paper == Paper::a4 ? "/MediaBox [0 0 595.28 841.89]" : "/MediaBox [0 0 612 792]"),
        std::string::npos);
    // For 48 characters on A4 this is 50 - 48 - 1 = 1; a single character has no roster, so 1 - 1
    // - 0 = 0.
    EXPECT_EQ(occurrences(pdf, "(Roster, continued)"), pages - characters - (characters > 1));
  }
}

TEST(PdfSheet, ListsOnlySlotsThatHoldAName) {
  Character c = testing::filledCharacter();
  c.backgroundNames = {"Allies    ", "", "Allies    ", "", ""};
  // Assigning "" leaves a name of blanks, which has to count as no name.
  c.disciplineNames[1] = "";
  const std::string pdf = pdfSheets({&c, 1}, {});
  EXPECT_EQ(occurrences(pdf, "(Allies)"), 1u);
  EXPECT_EQ(occurrences(pdf, "(Auspex)"), 1u);  // two slots, one row of two dots
  EXPECT_EQ(occurrences(pdf, "(Presence)"), 0u);
}

// Upper and lower case are the same, but the whole name must match: a trailing blank or an extra
// letter finds nothing.
TEST(PdfSheet, PaperNames) {
  EXPECT_EQ(paperNamed("a4"), Paper::a4);
  EXPECT_EQ(paperNamed("A4"), Paper::a4);
  EXPECT_EQ(paperNamed("Letter"), Paper::letter);
  for (const char* name : {"", "b5", "a4 ", "letters", "legal", "A5"})
    EXPECT_EQ(paperNamed(name), std::nullopt) << name;
}

}  // namespace
}  // namespace nocturne
