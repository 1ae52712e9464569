// A small PDF writer for printable sheets: pages of text, lines and boxes. Text is set in
// Helvetica and Helvetica-Bold, two of the standard fonts every PDF reader has, in the WinAnsi
// encoding, with the Greek letters and signs of code page 437 that WinAnsi lacks in the
// standard Symbol font; rating dots in a font of two glyphs drawn in the file itself, whose text
// layer reads as U+25CF and U+25CB. Nothing is looked up on the system: the same pages give the
// same bytes on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nocturne::pdf {

enum class Font { regular, bold, dots };

// The two characters of the dots font.
inline constexpr char kFilledDot = '1';
inline constexpr char kEmptyDot = '0';

// Lengths are in points (1/72 inch), from the bottom left corner of the page.
struct PageSize {
  double width;
  double height;
};

class Page {
 public:
  // Text whose baseline starts at x, y: code page 437 (a blank for NUL, "?" for what none of
  // the fonts has, such as box drawing), or dot characters for Font::dots.
  void text(Font font, double size, double x, double y, std::string_view text);
  // A line, and a box's outline; gray runs from 0 (black) to 1 (white).
  void line(double x1, double y1, double x2, double y2, double width, double gray = 0);
  void box(double x, double y, double width, double height, double lineWidth, double gray = 0);

  const std::string& content() const { return content_; }

 private:
  void setGray(double gray);

  std::string content_;
  double gray_ = 0;
};

// How wide a text is set in a font and size.
double textWidth(Font font, double size, std::string_view text);

struct DocumentInfo {
  std::string title;  // code page 437
  // Seconds since 1970 (UTC) for the creation date; no date without one.
  std::optional<std::int64_t> created;
};

// A PDF written as it is made: the file goes to write in pieces of some 64 KiB, in order, so
// that a long batch is never held whole. write returns whether to go on; after a failure
// nothing more is written.
class Document {
 public:
  using Sink = std::function<bool(std::string_view bytes)>;

  Document(PageSize size, const DocumentInfo& info, Sink write);

  // The next page; every page has the document's size.
  void add(const Page& page);

  // The rest of the file; whether every write succeeded.
  bool finish();

 private:
  static constexpr std::size_t kPiece = 1 << 16;

  int reserve();
  void start(int id);
  void object(int id, std::string_view body);
  void stream(int id, std::string_view data);
  void drain();
  std::size_t position() const { return written_ + out_.size(); }

  PageSize size_;
  Sink write_;
  std::string out_;
  std::size_t written_ = 0;
  bool ok_ = true;
  std::vector<std::size_t> offsets_;  // of each object, numbered from 1
  std::vector<int> pages_;
  int catalog_ = 0, tree_ = 0, resources_ = 0, info_ = 0;
};

// The whole file at once: the pages in order, all of one size.
std::string documentBytes(PageSize size, const std::vector<Page>& pages, const DocumentInfo& info);

// The date as PDF writes it, "D:YYYYMMDDHHmmSSZ".
std::string pdfDate(std::int64_t secondsSince1970);

}  // namespace nocturne::pdf
