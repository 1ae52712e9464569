// The finished character written out in the formats a user or a program can read: the saved
// sheet file itself, the same sheet as UTF-8 text, Markdown and JSON. All of them are read off
// the sheet layout, so a field is defined once.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "record/character.h"
#include "sheet/pdf_sheet.h"

namespace nocturne {

enum class SheetFormat {
  sheet,     // the saved file byte for byte: code page 437, CR LF, 40 lines
  text,      // the same 40 lines in UTF-8 with LF
  markdown,  // headings and tables
  json,      // one object on one line
  pdf,       // a printable page with the ratings as dots
};

// A format's row of the formats table, which the command line's names and help are read from.
struct SheetFormatEntry {
  SheetFormat format;
  std::string_view name;
  std::string_view extension;
  std::string_view separator;    // between two characters written to one stream
  std::string_view description;  // for the help, where the name does not say it all
};
std::span<const SheetFormatEntry> sheetFormats();

// "sheet", "text", "markdown", "json" or "pdf"; nothing for any other name.
std::optional<SheetFormat> sheetFormatNamed(std::string_view name);

// The file name extension for the format: ".txt", ".md", ".json" or ".pdf".
std::string_view sheetFormatExtension(SheetFormat format);

// What stands between two characters written one after another to one stream: a blank line
// (the sheet's CR LF one), nothing between JSON lines.
std::string_view sheetFormatSeparator(SheetFormat format);

// The character in the format, ending with its last line end. seed is the generator's state at
// the start of the character (JSON and Markdown name it); nothing when it is not known, as for
// a character read back from a sheet. pdf gives the paper of a PDF.
std::string formatCharacter(const Character& character, SheetFormat format,
                            std::optional<std::uint32_t> seed, const PdfSettings& pdf = {});

}  // namespace nocturne
