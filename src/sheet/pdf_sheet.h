// The printable character sheet: one PDF page per character, laid out as a sheet with every
// rating as a row of dots, and for several characters a roster in front of them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "record/character.h"

namespace nocturne {

enum class Paper { a4, letter };

// "a4" or "letter", in any case; nothing for any other name.
std::optional<Paper> paperNamed(std::string_view name);

struct PdfSettings {
  Paper paper = Paper::a4;
  // Seconds since 1970 for the creation date; without it the file has none.
  std::optional<std::int64_t> created;
};

// The characters as one PDF: a character's page for each, after a roster when there are more
// than one.
std::string pdfSheets(std::span<const Character> characters, const PdfSettings& settings);

// The same PDF handed to write in pieces as it is made, for batches too long to hold whole.
// write returns whether to go on; the result is whether every write succeeded.
bool writePdfSheets(std::span<const Character> characters, const PdfSettings& settings,
                    const std::function<bool(std::string_view bytes)>& write);

}  // namespace nocturne
