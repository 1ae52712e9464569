// The PDF writer's file structure, which no reader forgives: every object where the
// cross-reference table says, every stream as long as its /Length; and its texts, numbers,
// dates and encoding.
#include "sheet/pdf_document.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace nocturne::pdf {
namespace {

std::string samplePdf(std::optional<std::int64_t> created = {}) {
  std::vector<Page> pages(2);
  pages[0].text(Font::bold, 20, 40, 800, "Title (with \\ and parentheses)");
  pages[0].text(Font::dots, 10, 40, 780, "11100");
  pages[0].line(40, 770, 500, 770, 0.5, 0.45);
  pages[1].box(30, 30, 535.28, 781.89, 1.2);
  pages[1].text(Font::regular, 9, 40, 700, "Jos\x82 \xE0\x9F");
  return documentBytes({595.28, 841.89}, pages, {"Jos\x82", created});
}

TEST(PdfDocument, EveryObjectAndStreamIsWhereTheFileSays) {
  const std::string pdf = samplePdf();
  ASSERT_TRUE(pdf.starts_with("%PDF-1.4\n"));
  ASSERT_TRUE(pdf.ends_with("%%EOF\n"));
  std::smatch found;
  ASSERT_TRUE(std::regex_search(pdf, found, std::regex("startxref\n(\\d+)\n%%EOF\n$")));
  const std::size_t xref = std::stoul(found[1]);
  ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
  std::smatch size;
  ASSERT_TRUE(std::regex_search(pdf, size, std::regex("/Size (\\d+)")));
  const int objects = std::stoi(size[1]);
  EXPECT_EQ(objects, 17);  // 12 shared, a page and its content each, and entry 0
  // Each entry is 20 bytes; entry k points at "k 0 obj".
  const std::size_t table = pdf.find('\n', pdf.find('\n', xref) + 1) + 1;
  EXPECT_EQ(pdf.substr(table, 20), "0000000000 65535 f \n");
  for (int k = 1; k < objects; ++k) {
    const std::string entry = pdf.substr(table + 20 * k, 20);
    ASSERT_TRUE(std::regex_match(entry, std::regex("\\d{10} 00000 n \n"))) << entry;
    const std::string object = std::to_string(k) + " 0 obj\n";
    EXPECT_EQ(pdf.compare(std::stoul(entry.substr(0, 10)), object.size(), object), 0) << k;
  }
  int streams = 0;
  const std::regex length("/Length (\\d+) >>\nstream\n");
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), length); it != std::sregex_iterator();
       ++it, ++streams) {
    const std::size_t end = it->position() + it->length() + std::stoul((*it)[1]);
    EXPECT_EQ(pdf.compare(end, 11, "\nendstream\n"), 0);
  }
  EXPECT_EQ(streams, 6);  // two glyphs, two ToUnicode maps, two pages
}

TEST(PdfDocument, TextsNumbersAndColoursInTheContent) {
  Page page;
  page.text(Font::regular, 9.5, 10.5, 3.25, "a(b)c\\d");
  page.text(Font::bold, 10, 0, 0, "");  // nothing to show: no operator at all
  page.line(-2, 0.001, 1.239, 100, 0.5, 0.45);
  page.line(0, 0, 1, 1, 0.5, 0.45);  // the same grey is not set again
  page.box(1, 2, 3, 4, 1.2);
  EXPECT_EQ(page.content(),
            "BT 10.5 3.25 Td /F1 9.5 Tf (a\\(b\\)c\\\\d) Tj ET\n"
            "0.45 G\n0.5 w -2 0 m 1.24 100 l S\n"
            "0.5 w 0 0 m 1 1 l S\n"
            "0 G\n1.2 w 1 2 3 4 re S\n");
}

TEST(PdfDocument, TheSamePagesGiveTheSameBytesWithADateOnlyWhenGiven) {
  EXPECT_EQ(samplePdf(), samplePdf());
  EXPECT_EQ(samplePdf().find("/CreationDate"), std::string::npos);
  EXPECT_NE(samplePdf(0).find("/CreationDate (D:19700101000000Z)"), std::string::npos);
  // The title in UTF-16: "José".
  EXPECT_NE(samplePdf().find("/Title <FEFF004A006F007300E9>"), std::string::npos);
}

TEST(PdfDocument, DatesAreUtcCalendarDates) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "D:19700101000000Z"},          {951825600, "D:20000229120000Z"},
      {-1, "D:19691231235959Z"},         {4107542399, "D:21000228235959Z"},
      {1766620800, "D:20251225000000Z"}, {-86400 * 365, "D:19690101000000Z"},
  };
  for (const auto& [seconds, date] : cases) EXPECT_EQ(pdfDate(seconds), date) << seconds;
}

// Code page 437 in WinAnsi, and what WinAnsi lacks in the Symbol font, run by run.
TEST(PdfDocument, CodePage437InTheStandardFonts) {
  const std::pair<std::string, std::string> cases[] = {
      {"Abc 1-9 ~", "/F1 9 Tf (Abc 1-9 ~) Tj "},
      {"\x80\x81\x82\x83\x8E\x8F\x90\x91\x92\x99\x9A",
       "/F1 9 Tf (\xC7\xFC\xE9\xE2\xC4\xC5\xC9\xE6\xC6\xD6\xDC) Tj "},
      {"\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7", "/F1 9 Tf (\xE1\xED\xF3\xFA\xF1\xD1\xAA\xBA) Tj "},
      {"\x98\xE1\xE6\x9F", "/F1 9 Tf (\xFF\xDF\xB5\x83) Tj "},  // ÿ ß µ ƒ
      {std::string("\0\x07\xFF", 3),
       "/F1 9 Tf ( \x95\xA0) Tj "},               // NUL as a blank, the bullet, no-break space
      {"\xC9\xB0\x01", "/F1 9 Tf (\?\?\?) Tj "},  // box drawing, a shade, a smiley
      // Greek and the signs of mathematics in Symbol, and back.
      {"\xE0\xE2x\xEA\xF2", "/F4 9 Tf (aG) Tj /F1 9 Tf (x) Tj /F4 9 Tf (W\xB3) Tj "},
  };
  for (const auto& [cp437, content] : cases) {
    Page page;
    page.text(Font::regular, 9, 1, 2, cp437);
    EXPECT_EQ(page.content(), "BT 1 2 Td " + content + "ET\n") << cp437;
  }
}

TEST(PdfDocument, WidthsOfTheFonts) {
  EXPECT_DOUBLE_EQ(textWidth(Font::regular, 10, "AW"), 16.11);
  EXPECT_DOUBLE_EQ(textWidth(Font::bold, 10, "\x82i"), 8.34);  // éi
  EXPECT_DOUBLE_EQ(textWidth(Font::dots, 10, "11100"), 40);
  EXPECT_DOUBLE_EQ(textWidth(Font::regular, 10, std::string("\x01\0", 2)), 8.34);  // "?", " "
  EXPECT_DOUBLE_EQ(textWidth(Font::bold, 10, "\xE0\xF2"), 11.8);  // α ≥ in Symbol
}

}  // namespace
}  // namespace nocturne::pdf
