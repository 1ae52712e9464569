/*
 * Builds a PDF 1.4 file as text. A Page collects drawing operators in its content string; the
 * Document wraps that string and its own fonts in numbered objects, noting the byte offset where
 * each begins, and hands the bytes to the sink in pieces. Objects refer to one another by number,
 * so numbers are reserved before the bodies are written, and finish closes the file with the page
 * tree, the catalog and the table of offsets. Page::text and textWidth share one glyph table,
 * which keeps measured widths equal to what is set. Construct, add the pages in order, then call
 * finish once.
 */
#include "sheet/pdf_document.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "console/cp437.h"

namespace nocturne::pdf {
namespace {

// Advance widths in thousandths of the size, for WinAnsi bytes 32 to 255, from Adobe's
// metrics of the two fonts (0 where WinAnsi has no character).
constexpr std::array<std::uint16_t, 224> kRegularWidths = {
    278,  278, 355, 556, 556,  889, 667, 191, 333, 333, 389, 584,  278, 333,  278,  278,  556, 556,
    556,  556, 556, 556, 556,  556, 556, 556, 278, 278, 584, 584,  584, 556,  1015, 667,  667, 722,
    722,  667, 611, 778, 722,  278, 500, 667, 556, 833, 722, 778,  667, 778,  722,  667,  611, 722,
    667,  944, 667, 667, 611,  278, 278, 278, 469, 556, 333, 556,  556, 500,  556,  556,  278, 556,
    556,  222, 222, 500, 222,  833, 556, 556, 556, 556, 333, 500,  278, 556,  500,  722,  500, 500,
    500,  334, 260, 334, 584,  0,   556, 0,   222, 556, 333, 1000, 556, 556,  333,  1000, 667, 333,
    1000, 0,   611, 0,   0,    222, 222, 333, 333, 350, 556, 1000, 333, 1000, 500,  333,  944, 0,
    500,  667, 278, 333, 556,  556, 556, 556, 260, 556, 333, 737,  370, 556,  584,  333,  737, 333,
    400,  584, 333, 333, 333,  578, 537, 278, 333, 333, 365, 556,  834, 834,  834,  611,  667, 667,
    667,  667, 667, 667, 1000, 722, 667, 667, 667, 667, 278, 278,  278, 278,  722,  722,  778, 778,
    778,  778, 778, 584, 778,  722, 722, 722, 722, 667, 667, 611,  556, 556,  556,  556,  556, 556,
    889,  500, 556, 556, 556,  556, 278, 278, 278, 278, 556, 556,  556, 556,  556,  556,  556, 584,
    611,  556, 556, 556, 556,  500, 556, 500,
};
constexpr std::array<std::uint16_t, 224> kBoldWidths = {
    278,  333, 474, 556, 556,  889, 722, 238, 333, 333, 389, 584,  278, 333,  278, 278,  556, 556,
    556,  556, 556, 556, 556,  556, 556, 556, 333, 333, 584, 584,  584, 611,  975, 722,  722, 722,
    722,  667, 611, 778, 722,  278, 556, 722, 611, 833, 722, 778,  667, 778,  722, 667,  611, 722,
    667,  944, 667, 667, 611,  333, 278, 333, 584, 556, 333, 556,  611, 556,  611, 556,  333, 611,
    611,  278, 278, 556, 278,  889, 611, 611, 611, 611, 389, 556,  333, 611,  556, 778,  556, 556,
    500,  389, 280, 389, 584,  0,   556, 0,   278, 556, 500, 1000, 556, 556,  333, 1000, 667, 333,
    1000, 0,   611, 0,   0,    278, 278, 500, 500, 350, 556, 1000, 333, 1000, 556, 333,  944, 0,
    500,  667, 278, 333, 556,  556, 556, 556, 280, 556, 333, 737,  370, 556,  584, 333,  737, 333,
    400,  584, 333, 333, 333,  611, 556, 278, 333, 333, 365, 556,  834, 834,  834, 611,  722, 722,
    722,  722, 722, 722, 1000, 722, 667, 667, 667, 667, 278, 278,  278, 278,  722, 722,  778, 778,
    778,  778, 778, 584, 778,  722, 722, 722, 722, 667, 667, 611,  556, 556,  556, 556,  556, 556,
    889,  556, 556, 556, 556,  556, 278, 278, 278, 278, 611, 611,  611, 611,  611, 611,  611, 584,
    611,  611, 611, 611, 611,  556, 611, 556,
};

// The dots font: two glyphs a little narrower than a digit is high, on a grid of 1000 per size.
constexpr int kDotAdvance = 800;
// The disc reaches from 90 to 710 across, leaving 90 units free on either side of the advance, and
// from 20 to 640 above the baseline.
constexpr int kDotCentreX = 400;
constexpr int kDotCentreY = 330;
constexpr int kDotRadius = 310;
// The ring of an empty dot is 310 - 235 = 75 units thick.
constexpr int kRingInnerRadius = 235;

// The Unicode characters of code page 437 that WinAnsi has outside Latin-1, with their bytes.
struct Coded {
  // Both tables are searched by this character; the code is what goes into the content stream.
  char32_t unicode;
  std::uint8_t code;
  std::uint16_t width;  // in the Symbol font; unused for WinAnsi
};
constexpr std::array<Coded, 2> kWinAnsiExtras = {{
    {U'ƒ', 0x83, 0},
    {U'•', 0x95, 0},
}};
// Those that the Symbol font has, with its codes and widths: the Greek letters, the signs of
// mathematics, the suits and the arrows.
constexpr std::array<Coded, 31> kSymbols = {{
    {U'α', 97, 631},  {U'Γ', 71, 603},   {U'π', 112, 549}, {U'Σ', 83, 592},  {U'σ', 115, 603},
    {U'τ', 116, 439}, {U'Φ', 70, 763},   {U'Θ', 81, 741},  {U'Ω', 87, 768},  {U'δ', 100, 494},
    {U'φ', 102, 521}, {U'ε', 101, 439},  {U'∞', 165, 713}, {U'∩', 199, 768}, {U'≡', 186, 549},
    {U'≥', 179, 549}, {U'≤', 163, 549},  {U'⌠', 243, 686}, {U'⌡', 245, 686}, {U'≈', 187, 549},
    {U'∙', 215, 250}, {U'√', 214, 549},  {U'♣', 167, 753}, {U'♦', 168, 753}, {U'♥', 169, 753},
    {U'♠', 170, 753}, {U'↔', 171, 1042}, {U'←', 172, 987}, {U'↑', 173, 603}, {U'→', 174, 987},
    {U'↓', 175, 603},
}};

// How a code page 437 byte is set: its code in WinAnsi, or in the Symbol font; "?" for a
// character neither has, a blank for NUL.
struct Glyph {
  // The default stays for a byte that no branch or table in glyphs() matches.
  char code = '?';
  bool symbol = false;
  std::uint16_t symbolWidth = 0;
};

// The table is built on the first call and shared from then on. Codes from 128 up may be negative
// as char, so readers that use one as an index must cast it to std::uint8_t first.
const std::array<Glyph, 256>& glyphs() {
  static const std::array<Glyph, 256> table = [] {
    std::array<Glyph, 256> t{};
    for (int byte = 0; byte < 256; ++byte) {
      const char32_t unicode = cp437::toUnicode(static_cast<std::uint8_t>(byte));
      Glyph& g = t[static_cast<std::size_t>(byte)];
      // Printable ASCII and Latin-1 from 0xA0 have the same codes in WinAnsi as in Unicode, so
      // they pass unchanged. Bytes 1 to 31 and 127 are signs in code page 437, not controls, so
      // they are left to the Unicode tests and the tables below.
      if (byte == 0)
        g.code = ' ';
      else if (byte >= 32 && byte < 127)
        g.code = static_cast<char>(byte);
      else if (unicode >= 0xA0 && unicode <= 0xFF)
        g.code = static_cast<char>(unicode);
      // The two table searches come after the branches so that a match replaces the "?" left
      // there.
      for (const Coded& extra : kWinAnsiExtras)
        if (extra.unicode == unicode) g.code = static_cast<char>(extra.code);
      // A match replaces the whole glyph, since the Symbol font needs its own width as well: the
      // small alpha becomes code 97, symbol true, width 631.
      for (const Coded& symbol : kSymbols)
        if (symbol.unicode == unicode) g = {static_cast<char>(symbol.code), true, symbol.width};
    }
    return t;
  }();
  return table;
}

// Numbers in content streams: at most two decimals, without trailing zeros, the same text on
// every platform.
void appendNumber(std::string& out, double value) {
  // Rounding to whole hundredths first leaves only integer work, which no locale can change:
  // 595.28 becomes 59528 and prints as "595.28". A value such as -0.004 rounds to 0 and prints
  // without a sign.
  auto hundredths = static_cast<long long>(std::llround(value * 100));
  // The sign is written separately because the integer part may be zero: -0.5 is -50 hundredths,
  // and -50 / 100 would lose the minus.
  if (hundredths < 0) {
    out += '-';
    hundredths = -hundredths;
  }
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, hundredths / 100).ptr;
  out.append(digits, end);
  if (const long long fraction = hundredths % 100; fraction != 0) {
    out += '.';
    // The tenths digit is written even when it is 0, the hundredths digit only when it is not:
    // 12.05 gives ".05", 12.5 gives ".5".
    out += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) out += static_cast<char>('0' + fraction % 10);
  }
}

std::string number(double value) {
  std::string out;
  appendNumber(out, value);
  return out;
}

// Numbers each followed by a blank.
void appendNumbers(std::string& out, std::initializer_list<double> values) {
  for (double value : values) {
    appendNumber(out, value);
    out += ' ';
  }
}

// Parentheses delimit a PDF string and the backslash escapes, so these three get a backslash
// before them. Other bytes go out raw, including those above 127.
void appendLiteralString(std::string& out, std::string_view bytes) {
  out += '(';
  for (char c : bytes) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  out += ')';
}

// A text string of the document's information: UTF-16BE with its byte order mark.
std::string textString(std::string_view cp437Text) {
  // The string is written in hexadecimal, so no character needs escaping: "A" gives <FEFF0041>.
  // Four digits suffice because the characters of code page 437 lie below U+10000 and need no
  // surrogate pairs.
  std::string out = "<FEFF";
  char hex[8];
  for (char c : cp437Text) {
    const char32_t unicode = cp437::toUnicode(static_cast<std::uint8_t>(c));
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(unicode));
    out += hex;
  }
  return out + '>';
}

// The path starts at the rightmost point and runs counterclockwise, each "c" taking two control
// points and an end point. For radius 310, k is 171, so the first quarter goes from 710 330 by way
// of 710 501 and 571 640 to 400 640.
std::string circlePath(int radius) {
  // Four Bézier quarters; 0.5523 puts the middle of each on the circle.
  const int k = static_cast<int>(std::lround(radius * 0.5523));
  const int x = kDotCentreX, y = kDotCentreY, r = radius;
  auto point = [](int a, int b) { return std::to_string(a) + ' ' + std::to_string(b) + ' '; };
  return point(x + r, y) + "m\n" + point(x + r, y + k) + point(x + k, y + r) + point(x, y + r) +
         "c\n" + point(x - k, y + r) + point(x - r, y + k) + point(x - r, y) + "c\n" +
         point(x - r, y - k) + point(x - k, y - r) + point(x, y - r) + "c\n" + point(x + k, y - r) +
         point(x + r, y - k) + point(x + r, y) + "c\nh\n";
}

// The glyph's advance and bounding box, for a glyph that takes the text's colour.
std::string glyphStart() {
  // With the constants above this gives "800 0 90 20 710 640 d1". After d1 a glyph description may
  // not set a colour itself; the dot is painted in the colour current where the text is shown.
  const int low = kDotCentreY - kDotRadius, left = kDotCentreX - kDotRadius;
  return std::to_string(kDotAdvance) + " 0 " + std::to_string(left) + ' ' + std::to_string(low) +
         ' ' + std::to_string(left + 2 * kDotRadius) + ' ' + std::to_string(low + 2 * kDotRadius) +
         " d1\n";
}

// A ToUnicode map: what each code of a font reads as in the text layer.
std::string toUnicodeMap(const std::vector<std::pair<std::uint8_t, char32_t>>& codes) {
  // The code space is one byte wide, matching the simple fonts used here. A bfchar block may hold
  // at most 100 entries; the callers pass 2 and 31, so one block is enough.
  std::string map =
      "/CIDInit /ProcSet findresource begin\n"
      "12 dict begin\n"
      "begincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n"
      "/CMapType 2 def\n"
      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n" +
      std::to_string(codes.size()) + " beginbfchar\n";
  char entry[32];
  for (const auto& [code, unicode] : codes) {
    std::snprintf(entry, sizeof entry, "<%02X> <%04X>\n", code, static_cast<unsigned>(unicode));
    map += entry;
  }
  return map +
         "endbfchar\n"
         "endcmap\n"
         "CMapName currentdict /CMap defineresource pop\n"
         "end\n"
         "end\n";
}

// The 0 is the generation number, which start() also writes for each object.
std::string reference(int id) {
  return std::to_string(id) + " 0 R";
}

}  // namespace

void Page::setGray(double gray) {
  // gray_ mirrors the colour in force in the content stream. It starts at 0 because a PDF page
  // starts with black, so a page of black lines needs no operator.
  if (gray == gray_) return;
  gray_ = gray;
  appendNumbers(content_, {gray});
  // G sets the colour of strokes only. Text is filled, so it stays black whatever gray the last
  // line or box used.
  content_ += "G\n";
}

void Page::text(Font font, double size, double x, double y, std::string_view text) {
  if (text.empty()) return;
  // The first three names follow the order of the Font enum, and the fourth is the Symbol font;
  // they must match the resources written by the Document constructor.
  static constexpr std::array<std::string_view, 4> kNames = {"/F1 ", "/F2 ", "/F3 ", "/F4 "};
  content_ += "BT ";
  appendNumbers(content_, {x, y});
  content_ += "Td ";
  // Runs of one font each, each Tj moving on by the width of what it set.
  std::string run;
  // This index belongs to no font, so the first character selects one.
  std::size_t current = kNames.size();
  const auto flush = [&] {
    if (run.empty()) return;
    appendLiteralString(content_, run);
    content_ += " Tj ";
    run.clear();
  };
  for (char c : text) {
    std::size_t wanted = static_cast<std::size_t>(font);
    char code = c;
    if (font != Font::dots) {
      const Glyph& g = glyphs()[static_cast<std::uint8_t>(c)];
      code = g.code;
      // A Symbol character switches font for itself alone, also within bold text. "A", small
      // alpha, "B" at size 10 in regular becomes "/F1 10 Tf (A) Tj /F4 10 Tf (a) Tj /F1 10 Tf (B)
      // Tj".
      if (g.symbol) wanted = 3;
    }
    if (wanted != current) {
      // The pending run must be shown before the new Tf, or it would be set in the wrong font.
      flush();
      current = wanted;
      content_ += kNames[current];
      appendNumbers(content_, {size});
      content_ += "Tf ";
    }
    run += code;
  }
  // The last run has no font change after it to flush it.
  flush();
  content_ += "ET\n";
}

void Page::line(double x1, double y1, double x2, double y2, double width, double gray) {
  // Colour and line width are state that lasts on the page, so both are settled before the path
  // begins; path operators may not have them in between.
  setGray(gray);
  appendNumbers(content_, {width});
  content_ += "w ";
  appendNumbers(content_, {x1, y1});
  content_ += "m ";
  appendNumbers(content_, {x2, y2});
  content_ += "l S\n";
}

void Page::box(double x, double y, double width, double height, double lineWidth, double gray) {
  setGray(gray);
  appendNumbers(content_, {lineWidth});
  content_ += "w ";
  // The x and y are the lower left corner, since y grows upwards in PDF.
  appendNumbers(content_, {x, y, width, height});
  content_ += "re S\n";
}

// Adds up advances in thousandths and scales once at the end: "AB" in regular at size 10 is (667 +
// 667) * 10 / 1000 = 13.34. It reads the same glyphs() entries as Page::text, so a change of
// mapping reaches both.
double textWidth(Font font, double size, std::string_view text) {
  long units = 0;
  const auto& widths = font == Font::bold ? kBoldWidths : kRegularWidths;
  for (char c : text) {
    if (font == Font::dots) {
      // The dots font defines two codes; other characters count as zero width.
      units += (c == kFilledDot || c == kEmptyDot) ? kDotAdvance : 0;
      continue;
    }
    const Glyph& g = glyphs()[static_cast<std::uint8_t>(c)];
    const auto code = static_cast<std::uint8_t>(g.code);
    // The width tables begin at code 32, hence the guard and the offset. Symbol glyphs have one
    // width for regular and bold.
    units += g.symbol ? g.symbolWidth : code >= 32 ? widths[code - 32] : 0;
  }
  return static_cast<double>(units) * size / 1000;
}

std::string pdfDate(std::int64_t seconds) {
  // Days since 1970 to a civil date (proleptic Gregorian), without the C library's time zone.
  std::int64_t days = seconds / 86400, rest = seconds % 86400;
  // Division truncates towards zero, so times before 1970 need a step down: -1 gives day 0 and
  // rest -1, corrected to day -1 and 86399, which is 23:59:59 on 31 December 1969.
  if (rest < 0) rest += 86400, --days;
  // Counts from 1 March of year 0 instead. With years starting in March the leap day falls at the
  // end and does not disturb the month lengths.
  days += 719468;
  // An era is 400 years, or 146097 days, after which the calendar repeats. The adjustment makes
  // the division round down for negative days.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months count from March as 0. For second 0, dayOfEra is 135080, yearOfEra 369 and dayOfYear
  // 306, so shifted is 10, the month 1 and the day 1.
  const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
  const std::int64_t day = dayOfYear - (153 * shifted + 2) / 5 + 1;
  const std::int64_t month = shifted < 10 ? shifted + 3 : shifted - 9;
  // January and February belong to the March year before, so they add one: 369 + 4 * 400 + 1 =
  // 1970.
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  char text[128];
  std::snprintf(text, sizeof text, "D:%04lld%02lld%02lld%02lld%02lld%02lldZ",
                static_cast<long long>(year), static_cast<long long>(month),
                static_cast<long long>(day), static_cast<long long>(rest / 3600),
                static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
  return text;
}

Document::Document(PageSize size, const DocumentInfo& info, Sink write)
    : size_(size), write_(std::move(write)) {
  // The four bytes above 127 in the second line mark the file as binary for programs that transfer
  // it. The constructor only fills out_; the sink is first called from add or finish.
  out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  // Numbers are taken before any body is written because the objects point ahead to one another.
  // The catalog and the page tree are written in finish, when the pages are known.
  catalog_ = reserve();
  tree_ = reserve();
  resources_ = reserve();
  info_ = reserve();
  const int regular = reserve(), bold = reserve(), dots = reserve(), symbol = reserve();
  const int filled = reserve(), empty = reserve(), toUnicode = reserve();
  const int symbolToUnicode = reserve();

  // One resource dictionary serves all pages. The names /F1 to /F4 must agree with those in
  // Page::text.
  object(resources_, "<< /Font << /F1 " + reference(regular) + " /F2 " + reference(bold) + " /F3 " +
                         reference(dots) + " /F4 " + reference(symbol) + " >> >>");
  object(regular,
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  object(bold,
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
  // The text layer reads the Symbol font's characters as the code page's (its own names read
  // as the Ohm sign and the dot operator for two of them).
  object(symbol, "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol /ToUnicode " +
                     reference(symbolToUnicode) + " >>");
  const std::string advance = std::to_string(kDotAdvance);
  // The font matrix scales the grid of 1000 units to the text size. Differences starts at 48, the
  // code of kEmptyDot, so 49 is kFilledDot; swapping those constants would need this order swapped
  // too.
  object(dots, "<< /Type /Font /Subtype /Type3 /Name /Dots /FontBBox [0 0 " + advance + ' ' +
                   advance + "] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /uni25CB " +
                   reference(empty) + " /uni25CF " + reference(filled) +
                   " >> /Encoding << /Type /Encoding /Differences [48 /uni25CB /uni25CF] >>"
                   " /FirstChar 48 /LastChar 49 /Widths [" +
                   advance + ' ' + advance + "] /Resources << >> /ToUnicode " +
                   reference(toUnicode) + " >>");
  stream(filled, glyphStart() + circlePath(kDotRadius) + "f");
  // Both circles run the same way round, so the ordinary fill would cover the middle. The even-odd
  // rule of f* leaves the inner circle open.
  stream(empty, glyphStart() + circlePath(kDotRadius) + circlePath(kRingInnerRadius) + "f*");
  stream(toUnicode, toUnicodeMap({{kEmptyDot, U'\u25CB'}, {kFilledDot, U'\u25CF'}}));
  std::vector<std::pair<std::uint8_t, char32_t>> symbols;
  symbols.reserve(kSymbols.size());
  for (const Coded& c : kSymbols) symbols.emplace_back(c.code, c.unicode);
  std::sort(symbols.begin(), symbols.end());
  stream(symbolToUnicode, toUnicodeMap(symbols));
  std::string infoBody = "<< /Title " + textString(info.title) + " /Producer (nocturne)";
  // A date contains no parentheses or backslashes, so it needs no escaping.
  if (info.created) infoBody += " /CreationDate (" + pdfDate(*info.created) + ')';
  object(info_, infoBody + " >>");
}

// Writes the page and its content at once, so the caller may discard the Page afterwards. Only the
// object number is kept, for the page tree.
void Document::add(const Page& page) {
  const int id = reserve(), content = reserve();
  pages_.push_back(id);
  object(id, "<< /Type /Page /Parent " + reference(tree_) + " /Resources " + reference(resources_) +
                 " /Contents " + reference(content) + " >>");
  stream(content, page.content());
  // Checked between whole objects, so a piece may exceed kPiece by as much as the last page added.
  if (out_.size() >= kPiece) drain();
}

bool Document::finish() {
  std::string kids;
  for (int id : pages_) {
    if (!kids.empty()) kids += ' ';
    kids += reference(id);
  }
  // The MediaBox stands in the tree and is inherited by the pages, whose own objects have none.
  object(tree_, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages_.size()) +
                    " /MediaBox [0 0 " + number(size_.width) + ' ' + number(size_.height) + "] >>");
  object(catalog_, "<< /Type /Catalog /Pages " + reference(tree_) + " >>");
  // Taken before "xref" is appended, since startxref must give the offset of that very word.
  const std::size_t start = position();
  // Entry 0 is the head of the free list, so the table has one entry more than there are objects.
  out_ += "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
  char entry[32];
  for (std::size_t offset : offsets_) {
    // An entry must be exactly 20 bytes, because readers find entries by multiplication; the blank
    // before the newline makes up the length. Every number reserved must have been written by now,
    // or its offset would still be 0.
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                  static_cast<unsigned long long>(offset));
    out_ += entry;
  }
  out_ += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " +
          reference(catalog_) + " /Info " + reference(info_) + " >>\nstartxref\n" +
          std::to_string(start) + "\n%%EOF\n";
  drain();
  return ok_;
}

int Document::reserve() {
  // The number returned is the new size, so the first is 1 and object id sits at index id - 1.
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size());
}

void Document::start(int id) {
  // The offset is taken before the header is appended, so it points at the object's number.
  offsets_[static_cast<std::size_t>(id) - 1] = position();
  out_ += std::to_string(id) + " 0 obj\n";
}

void Document::object(int id, std::string_view body) {
  start(id);
  out_ += body;
  out_ += "\nendobj\n";
}

void Document::stream(int id, std::string_view data) {
  start(id);
  // Length counts the data alone; the newline before endstream is not part of it.
  out_ += "<< /Length " + std::to_string(data.size()) + " >>\nstream\n";
  out_ += data;
  out_ += "\nendstream\nendobj\n";
}

void Document::drain() {
  // Once a write has failed, ok_ stays false and the sink is not called again.
  if (ok_ && !out_.empty()) ok_ = write_(out_);
  // Counted even after a failure, so position() stays consistent while out_ is emptied and memory
  // does not grow.
  written_ += out_.size();
  out_.clear();
}

std::string documentBytes(PageSize size, const std::vector<Page>& pages, const DocumentInfo& info) {
  std::string bytes;
  // The sink appends to a string and reports success, so the result of finish needs no check.
  Document document(size, info, [&](std::string_view piece) {
    bytes += piece;
    return true;
  });
  for (const Page& page : pages) document.add(page);
  document.finish();
  return bytes;
}

}  // namespace nocturne::pdf
