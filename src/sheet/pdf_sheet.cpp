/*
 * Turns character records into printable pages: for more than one character a roster table first,
 * then a full sheet for each. writePdfSheets picks paper and title and passes finished pages to
 * the PDF document. Page layout goes through Sheet, which measures y from the top and converts it
 * to PDF's upward axis, while the page functions move a y cursor down in fixed steps. Values from
 * a record pass through small helpers that strip padding or format numbers before anything is
 * measured or drawn.
 */
#include "sheet/pdf_sheet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "console/console.h"
#include "sheet/pdf_document.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_values.h"

namespace nocturne {
namespace {

using pdf::Font;
using pdf::Page;

// Ties a paper to the name it is chosen by and its size in points.
struct PaperName {
  Paper paper;
  // Must be in lower case, since paperNamed folds only the name it is given.
  std::string_view name;
  pdf::PageSize size;
};

// ISO A4 is 210 x 297 mm; US Letter 8.5 x 11 inches.
constexpr std::array<PaperName, 2> kPapers = {{
    {Paper::a4, "a4", {595.28, 841.89}},
    {Paper::letter, "letter", {612, 792}},
}};

pdf::PageSize sizeOf(Paper paper) {
  for (const PaperName& entry : kPapers)
    if (entry.paper == paper) return entry.size;
  // A value not in the table falls back to the first entry, A4.
  return kPapers[0].size;
}

// Page text keeps within this margin; the frame of a character sheet is drawn 12 points outside it
// at the sides.
constexpr double kMargin = 40;
constexpr double kGutter = 14;
constexpr double kLineGray = 0.45;
constexpr double kSmallestText = 5;

// Ratings show at least this many dots; a rating above that shows as many as it has, up to a
// limit that still fits a column.
constexpr int kTraitDots = 5;
// Serves twice: as the least number of dots for road and willpower, and as the number up to which
// dots keep their natural size.
constexpr int kPoolDots = 10;
// Twenty dots at half size are 80 points wide, as are ten at full size.
constexpr int kMostDots = 20;
constexpr double kDotSize = 10;

// A text fitted into a width: its size, made smaller where it is too wide.
double fittedSize(Font font, double size, std::string_view text, double width) {
  // Width grows in proportion to size, so one measurement is enough: a text 200 wide at size 10
  // fits into 160 at size 8.
  const double natural = pdf::textWidth(font, size, text);
  // The second test covers empty text and avoids a division by zero.
  if (natural <= width || natural <= 0) return size;
  // The lower limit wins over the width, so a very long text can still extend past it.
  return std::max(kSmallestText, size * width / natural);
}

// A value of the record as the page shows it: without the padding (blanks, and the NULs of a
// field never assigned).
std::string shown(std::string_view cp437Text) {
  // The length is given because the literal begins with a NUL; without it the view would be empty
  // and nothing would be stripped.
  constexpr std::string_view kPadding("\0 ", 2);
  const auto first = cp437Text.find_first_not_of(kPadding);
  // A field of nothing but padding counts as empty, which callers rely on to leave a line bare.
  if (first == std::string_view::npos) return {};
  // Only the ends are trimmed: two blanks, "Ann Lee" and a NUL give "Ann Lee", with the inner
  // blank kept.
  return std::string(cp437Text.substr(first, cp437Text.find_last_not_of(kPadding) - first + 1));
}

std::string characterText(const Character& c, std::string_view name) {
  return shown(rawText(field(FieldGroup::character, name), c));
}

// Differs from characterText in the identity group it looks in and in passing the raw text through
// identityValue before trimming.
std::string identityText(const Character& c, std::string_view name) {
  return shown(identityValue(rawText(field(FieldGroup::identity, name), c)));
}

// The generation is read as a number, not as text, so it needs no trimming.
std::string generationText(const Character& c) {
  return numberString(rating(field(FieldGroup::character, "generation"), c));
}

std::string roadText(const Character& c) {
  return shown(roadName(rawText(field(FieldGroup::character, "road"), c)));
}

// Lays out one page from the top down: y is measured from the top edge.
class Sheet {
 public:
  explicit Sheet(pdf::PageSize size) : size_(size) {}

  // These three bound the area inside the margins; bottom() is a distance from the top edge, like
  // other y values here.
  double left() const { return kMargin; }
  double right() const { return size_.width - kMargin; }
  double bottom() const { return size_.height - kMargin; }
  // Column k of n across the page, with gutters between.
  double columnLeft(int k, int n) const { return left() + k * (columnWidth(n) + kGutter); }
  // Takes the n - 1 gutters off before dividing. On A4 with three columns this is (515.28 - 28) /
  // 3 = 162.43, so column 1 starts at 40 + 162.43 + 14 = 216.43.
  double columnWidth(int n) const { return (right() - left() - (n - 1) * kGutter) / n; }

  // The turn from top-down to PDF's bottom-up coordinates happens here, in rule and in frame; y is
  // the baseline of the text.
  void text(Font font, double size, double x, double y, std::string_view text) {
    page_.text(font, size, x, size_.height - y, text);
  }
  void rightAligned(Font font, double size, double xRight, double y, std::string_view text) {
    // The parameter named text hides the member function, hence the this-> here and in the two
    // functions below.
    this->text(font, size, xRight - pdf::textWidth(font, size, text), y, text);
  }
  void centred(Font font, double size, double x0, double x1, double y, std::string_view text) {
    // The text is measured again at the fitted size below, since centring with the original width
    // would shift a shrunken text.
    const double fitted = fittedSize(font, size, text, x1 - x0);
    this->text(font, fitted, (x0 + x1 - pdf::textWidth(font, fitted, text)) / 2, y, text);
  }
  // Text that shrinks to fit between x and x + width.
  void fitted(Font font, double size, double x, double width, double y, std::string_view text) {
    this->text(font, fittedSize(font, size, text, width), x, y, text);
  }
  void rule(double x0, double x1, double y, double width = 0.5, double gray = kLineGray) {
    page_.line(x0, size_.height - y, x1, size_.height - y, width, gray);
  }
  void frame(double x0, double y0, double x1, double y1, double width) {
    // A PDF box starts at its lower left corner, which is y1, the larger value when counting from
    // the top.
    page_.box(x0, size_.height - y1, x1 - x0, y1 - y0, width);
  }

  // A heading centred over a span, with a rule on either side of it.
  void heading(std::string_view title, double x0, double x1, double y) {
    constexpr double kSize = 11;
    // Headings are not shrunk, so a title must be narrower than its span by more than the two gaps
    // of 6, or the rules would run backwards.
    const double width = pdf::textWidth(Font::bold, kSize, title);
    const double start = (x0 + x1 - width) / 2;
    text(Font::bold, kSize, start, y, title);
    // The rules are raised 3.5 points above the baseline so that they meet the letters near
    // mid-height.
    rule(x0, start - 6, y - 3.5, 0.8, 0);
    rule(start + width + 6, x1, y - 3.5, 0.8, 0);
  }

  // A label with its value on a line to write on; an empty value leaves the line bare.
  void field(std::string_view label, std::string_view value, double x0, double x1, double y) {
    constexpr double kLabelSize = 9;
    text(Font::bold, kLabelSize, x0, y, label);
    // The value starts after the label's measured width plus a gap, so a longer label leaves less
    // room and the value shrinks sooner.
    const double start = x0 + pdf::textWidth(Font::bold, kLabelSize, label) + 4;
    fitted(Font::regular, 10, start, x1 - start, y, value);
    // The line lies 2.5 points below the baseline and starts 2 before the value. It is drawn
    // whether or not there is a value.
    rule(start - 2, x1, y + 2.5);
  }

  // A rating as dots ending at xRight, as many filled as it has; a rating that is not a whole
  // number of dots also shows its number before them.
  void dots(float value, int least, double xRight, double y) {
    int filled = 0;
    // Testing for 1 first leaves negative values and NaN at zero dots, and the limit is applied
    // before the cast so that a huge value cannot overflow the int.
    if (value >= 1) filled = static_cast<int>(std::min(std::floor(value), float{kMostDots}));
    // A rating above the least number gets a row with no empty dots: with least 5, a 7 shows seven
    // filled.
    const int count = std::max(least, filled);
    std::string row(static_cast<std::size_t>(filled), pdf::kFilledDot);
    row.append(static_cast<std::size_t>(count - filled), pdf::kEmptyDot);
    // Up to ten dots take their natural size; more share the width of ten.
    const double size = kDotSize * std::min(1.0, double{kPoolDots} / count);
    // Measured from the row itself, so that it ends at xRight whatever the number and size of the
    // dots.
    const double width = pdf::textWidth(Font::dots, size, row);
    text(Font::dots, size, xRight - width, y, row);
    // True for fractions, for values over the limit and for negative ones: 3.5 shows three filled
    // dots and its number, 25 shows twenty and its number, and 4 shows dots alone.
    if (value != static_cast<float>(filled))
      rightAligned(Font::regular, 8, xRight - width - 4, y, numberString(value));
  }

  // A trait's name and its dots across a column.
  void trait(std::string_view name, float value, int least, double x0, double x1, double y) {
    text(Font::regular, 9.5, x0, y, name);
    dots(value, least, x1, y);
  }

  // Moves the drawing out, so the Sheet is finished with after this call.
  Page take() { return std::move(page_); }

 private:
  pdf::PageSize size_;
  Page page_;
};

// Three groups side by side, a heading and a trait row for each of their fields.
void traitColumns(Sheet& sheet, const Character& c, double y,
                  const std::array<std::pair<std::string_view, FieldGroup>, 3>& groups,
                  double rowHeight) {
  // The number of rows comes from the fields of each group, not from a limit here; the caller must
  // leave enough height below.
  for (int k = 0; k < 3; ++k) {
    const double x0 = sheet.columnLeft(k, 3), x1 = x0 + sheet.columnWidth(3);
    sheet.centred(Font::bold, 9.5, x0, x1, y, groups[k].first);
    // The first row stands 2 points further from the group's title than the rows stand from one
    // another.
    double row = y + rowHeight + 2;
    for (const SheetPiece* piece : fieldsOf(groups[k].second)) {
      sheet.trait(shown(piece->name), rating(*piece, c), kTraitDots, x0, x1, row);
      row += rowHeight;
    }
  }
}

// A list of slot names with the number of slots each holds as its dots; the rows it leaves
// unused are lines to write on.
void slotColumn(Sheet& sheet, const Character& c, FieldGroup group, int rows, double x0, double x1,
                double y, double rowHeight) {
  // Slots come in the order countedSlots gives them, and those beyond the given rows are not
  // drawn.
  const auto slots = countedSlots(group, c);
  for (int k = 0; k < rows; ++k) {
    const double row = y + k * rowHeight;
    if (k < static_cast<int>(slots.size()))
      sheet.trait(shown(slots[k].first), static_cast<float>(slots[k].second), kTraitDots, x0, x1,
                  row);
    else
      sheet.rule(x0, x1, row + 2.5);
  }
}

// The identity block: label and field, three to a row; the last row has two.
constexpr std::array<std::array<std::pair<std::string_view, std::string_view>, 3>, 4> kIdentity = {{
    {{{"Name:", "name"}, {"Player:", "player"}, {"Chronicle:", "chronicle"}}},
    {{{"Haven:", "haven"}, {"Concept:", "concept"}, {"Age:", "age"}}},
    {{{"Sex:", "sex"}, {"Clan:", "clan"}, {"Generation:", "generation"}}},
    {{{"Nature:", "nature"}, {"Demeanor:", "demeanor"}, {}}},
}};

// Chooses how a value is read by its key: the generation as a number, names in the identity group
// through identityText, and the rest, such as the clan if that group lacks it, from the character
// group. The key must exist in one of those groups.
std::string identityBlockValue(const Character& c, std::string_view key) {
  if (key == "generation") return generationText(c);
  for (const SheetPiece* piece : fieldsOf(FieldGroup::identity))
    if (piece->name == key) return identityText(c, key);
  return characterText(c, key);
}

Page characterPage(const Character& c, pdf::PageSize size) {
  Sheet sheet(size);
  const double top = kMargin;
  // The frame is drawn outside the text area: 28 points from the side edges and 24 from the top.
  sheet.frame(sheet.left() - 12, top - 16, sheet.right() + 12, sheet.bottom() + 12, 1.2);
  sheet.centred(Font::bold, 20, sheet.left(), sheet.right(), top + 14, "Character Sheet");
  sheet.rule(sheet.left(), sheet.right(), top + 24, 1.2, 0);

  // From here y is the baseline of the current block's heading or row, and each block adds its own
  // height. The steps are fixed, so a block that grows must have its step raised too.
  double y = top + 46;
  for (const auto& row : kIdentity) {
    for (int k = 0; k < 3; ++k) {
      // The pair left empty in the last row holds its column open without drawing a label or line.
      if (row[k].first.empty()) continue;
      const double x0 = sheet.columnLeft(k, 3);
      sheet.field(row[k].first, identityBlockValue(c, row[k].second), x0, x0 + sheet.columnWidth(3),
                  y);
    }
    y += 22;
  }

  y += 10;
  sheet.heading("Attributes", sheet.left(), sheet.right(), y);
  traitColumns(sheet, c, y + 18,
               {{{"Physical", FieldGroup::physical},
                 {"Social", FieldGroup::social},
                 {"Mental", FieldGroup::mental}}},
               16);
  // 18 down to the group titles, then four steps of 16 for a title and three rows, then a gap of
  // 24. A group with more fields would come closer to the next heading.
  y += 18 + 4 * 16 + 24;
  sheet.heading("Abilities", sheet.left(), sheet.right(), y);
  traitColumns(sheet, c, y + 18,
               {{{"Talents", FieldGroup::talents},
                 {"Skills", FieldGroup::skills},
                 {"Knowledges", FieldGroup::knowledges}}},
               15);
  // Likewise a title and ten rows of 15, with a gap of 26.
  y += 18 + 11 * 15 + 26;

  constexpr double kRow = 15;
  constexpr int kListRows = 5;
  const double width = sheet.columnWidth(3);
  const std::array<double, 3> x = {sheet.columnLeft(0, 3), sheet.columnLeft(1, 3),
                                   sheet.columnLeft(2, 3)};
  sheet.heading("Disciplines", x[0], x[0] + width, y);
  sheet.heading("Backgrounds", x[1], x[1] + width, y);
  sheet.heading("Virtues", x[2], x[2] + width, y);
  slotColumn(sheet, c, FieldGroup::disciplines, kListRows, x[0], x[0] + width, y + 18, kRow);
  slotColumn(sheet, c, FieldGroup::backgrounds, kListRows, x[1], x[1] + width, y + 18, kRow);
  // The virtues start level with the two slot lists and use the same row height, so rows line up
  // across the columns. They have no blank lines to fill up to kListRows.
  double row = y + 18;
  for (const SheetPiece* piece : fieldsOf(FieldGroup::virtues)) {
    sheet.trait(shown(piece->name), rating(*piece, c), kTraitDots, x[2], x[2] + width, row);
    row += kRow;
  }
  y += 18 + kListRows * kRow + 16;

  sheet.heading("Road", x[0], x[0] + width, y);
  sheet.heading("Willpower", x[1], x[1] + width, y);
  const std::string road = roadText(c);
  sheet.text(Font::regular, 9.5, x[0], y + 20, road);
  sheet.dots(c.roadRating, kPoolDots, x[0] + width, y + 20);
  // The natural width of ten dots, 10 * 800 * 10 / 1000 = 80 points.
  const double poolWidth = pdf::textWidth(Font::dots, kDotSize, std::string(kPoolDots, '0'));
  // Centres the ten dots in the middle column by giving their right end: with a column of 162.43
  // they run from 41.2 to 121.2 within it.
  sheet.dots(rating(field(FieldGroup::character, "willpower"), c), kPoolDots,
             x[1] + (width + poolWidth) / 2, y + 20);
  sheet.heading("Derangement", x[2], x[2] + width, y);
  sheet.fitted(Font::regular, 9.5, x[2], width, y + 20,
               shown(derangementValue(rawText(field(FieldGroup::character, "derangement"), c))));
  // Lies 2.5 below the baseline of the text above and is drawn even when the text is empty,
  // leaving a line to write on.
  sheet.rule(x[2], x[2] + width, y + 22.5);
  y += 20 + 28;

  sheet.heading("Notes", sheet.left(), sheet.right(), y);
  constexpr double kNoteLines = 20;
  // Fills what is left of the page, so the count follows the paper. The heading lands at y = 656,
  // the first line at 678; A4 ends at 801.89 and gets seven lines, Letter ends at 752 and gets
  // four.
  for (int k = 0; y + 22 + k * kNoteLines <= sheet.bottom(); ++k)
    sheet.rule(sheet.left(), sheet.right(), y + 22 + k * kNoteLines);
  return sheet.take();
}

// ---- The roster ----

struct RosterColumn {
  std::string_view heading;
  double share;  // of the page's width
};

// The shares add up to 1, so widening one column means narrowing another. Their order must match
// the cells built by rosterCells; the compiler checks the number but not the order.
constexpr std::array<RosterColumn, 10> kRosterColumns = {{
    {"#", 0.035},
    {"Name", 0.15},
    {"Clan", 0.095},
    {"Sex", 0.065},
    {"Gen.", 0.045},
    {"Nature", 0.095},
    {"Demeanor", 0.095},
    {"Road", 0.10},
    {"Willpower", 0.075},
    {"Disciplines", 0.245},
}};

// Joins the names and counts with ", ", which is also the separator where rosterCell may break a
// long text.
std::string disciplinesText(const Character& c) {
  std::string text;
  for (const auto& [name, count] : countedSlots(FieldGroup::disciplines, c)) {
    if (!text.empty()) text += ", ";
    text += shown(name) + ' ' + std::to_string(count);
  }
  return text;
}

// The number is the caller's running count, starting at 1. The road cell joins the name and its
// rating, and drops the blank between them when there is no name.
std::array<std::string, kRosterColumns.size()> rosterCells(const Character& c, std::size_t number) {
  const std::string road = roadText(c);
  return {std::to_string(number),
          identityText(c, "name"),
          characterText(c, "clan"),
          characterText(c, "sex"),
          generationText(c),
          characterText(c, "nature"),
          characterText(c, "demeanor"),
          road + (road.empty() ? "" : " ") + numberString(c.roadRating),
          numberString(rating(field(FieldGroup::character, "willpower"), c)),
          disciplinesText(c)};
}

// A roster cell: one line, or two where one would have to be too small to read, broken after
// the comma nearest the middle.
void rosterCell(Sheet& sheet, double size, double x, double width, double y,
                std::string_view text) {
  constexpr double kReadable = 7;
  // Finds the separator closest to the middle; on a tie the earlier one stays. In "Aa 3, Bb 2, Cc
  // 1" the length is 16 and the separators stand at 4 and 10, so the one at 10 is chosen, 2 away
  // from the middle against 4.
  const auto comma = [&] {
    std::size_t best = std::string_view::npos;
    for (auto at = text.find(", "); at != std::string_view::npos; at = text.find(", ", at + 1))
      if (best == std::string_view::npos ||
          std::abs(static_cast<double>(at) - text.size() / 2.0) <
              std::abs(static_cast<double>(best) - text.size() / 2.0))
        best = at;
    return best;
  }();
  // A text without a separator stays on one line however small it has to be.
  if (fittedSize(Font::regular, size, text, width) >= kReadable || comma == std::string_view::npos)
    return sheet.fitted(Font::regular, size, x, width, y, text);
  // The comma stays at the end of the upper line, and the lower line skips it and the blank. The
  // lines are 7 points apart, placed around y to stay within the row; either half may still shrink
  // below 7 if it is too wide.
  sheet.fitted(Font::regular, kReadable, x, width, y - 4.5, text.substr(0, comma + 1));
  sheet.fitted(Font::regular, kReadable, x, width, y + 2.5, text.substr(comma + 2));
}

void rosterPages(std::vector<Page>& pages, std::span<const Character> characters,
                 pdf::PageSize size) {
  constexpr double kRowHeight = 15;
  constexpr double kTextSize = 8.5;
  // Counts on across pages: each page takes up where the one before stopped.
  std::size_t next = 0;
  while (next < characters.size()) {
    Sheet sheet(size);
    const double top = kMargin;
    sheet.text(Font::bold, 20, sheet.left(), top + 14, next == 0 ? "Roster" : "Roster, continued");
    // The total of the whole roster, repeated on each page, not the number of rows on it.
    sheet.rightAligned(Font::regular, 10, sheet.right(), top + 14,
                       std::to_string(characters.size()) + " characters");
    double y = top + 44;
    std::array<double, kRosterColumns.size()> x{};
    double at = sheet.left();
    for (std::size_t k = 0; k < kRosterColumns.size(); ++k) {
      // Shares apply to the width between the margins: on A4 the first column takes 0.035 * 515.28
      // = 18.03, so the names start at 58.03.
      x[k] = at;
      at += kRosterColumns[k].share * (sheet.right() - sheet.left());
    }
    auto cellWidth = [&](std::size_t k) {
      // A cell ends 4 points before the next column so that neighbouring texts do not touch; the
      // last one is bounded by the right margin.
      return (k + 1 < x.size() ? x[k + 1] : sheet.right()) - x[k] - 4;
    };
    for (std::size_t k = 0; k < kRosterColumns.size(); ++k)
      sheet.fitted(Font::bold, kTextSize, x[k], cellWidth(k), y, kRosterColumns[k].heading);
    sheet.rule(sheet.left(), sheet.right(), y + 4, 0.8, 0);
    const double first = y + kRowHeight + 2;
    // The outer loop ends only if each page takes at least one character. The first row is at 101,
    // which leaves room for 47 rows on A4 and 44 on Letter; a taller header or a smaller paper
    // must still leave one.
    for (int row = 0; next < characters.size() && first + row * kRowHeight <= sheet.bottom();
         ++next, ++row) {
      const double at = first + row * kRowHeight;
      const auto cells = rosterCells(characters[next], next + 1);
      for (std::size_t k = 0; k < cells.size(); ++k)
        rosterCell(sheet, kTextSize, x[k], cellWidth(k), at, cells[k]);
      // Drawn 5 below the baseline, which clears the lower line of a cell broken in two.
      sheet.rule(sheet.left(), sheet.right(), at + 5, 0.3);
    }
    pages.push_back(sheet.take());
  }
}

}  // namespace

std::optional<Paper> paperNamed(std::string_view name) {
  for (const PaperName& entry : kPapers) {
    if (name.size() != entry.name.size()) continue;
    bool same = true;
    // Setting the bit 0x20 turns ASCII capitals into small letters and leaves digits as they are,
    // so "A4" and "LETTER" match too. The equal lengths checked above keep the indexing within
    // both names.
    for (std::size_t k = 0; k < name.size(); ++k) same = same && (name[k] | 0x20) == entry.name[k];
    if (same) return entry.paper;
  }
  return std::nullopt;
}

bool writePdfSheets(std::span<const Character> characters, const PdfSettings& settings,
                    const std::function<bool(std::string_view bytes)>& write) {
  const pdf::PageSize size = sizeOf(settings.paper);
  pdf::DocumentInfo info;
  info.created = settings.created;
  // A single character gives the file its name as title and gets no roster.
  if (characters.size() == 1) {
    info.title = identityValue(rawText(field(FieldGroup::identity, "name"), characters[0]));
    // A title for a character without a name.
    if (info.title.empty()) info.title = "Character Sheet";
  } else {
    // This branch also takes an empty span, for which the title says 0 and no page is added.
    info.title = "Roster of " + std::to_string(characters.size()) + " characters";
  }
  pdf::Document document(size, info, write);
  if (characters.size() > 1) {
    // The roster pages are held together before they are added, while the sheets below are made
    // and passed on one at a time, so memory does not grow with their number.
    std::vector<Page> roster;
    rosterPages(roster, characters, size);
    for (const Page& page : roster) document.add(page);
  }
  for (const Character& c : characters) document.add(characterPage(c, size));
  // After a failed write the remaining pages are still laid out, but nothing more reaches write,
  // and the failure shows in this result.
  return document.finish();
}

std::string pdfSheets(std::span<const Character> characters, const PdfSettings& settings) {
  std::string bytes;
  // The sink reports success for each piece, so the result carries no news and is ignored.
  writePdfSheets(characters, settings, [&](std::string_view piece) {
    bytes += piece;
    return true;
  });
  return bytes;
}

}  // namespace nocturne
