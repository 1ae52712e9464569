// Reading characters back from any bytes: it never crashes, fails with a message that says
// where, or gives characters whose sheet reads back to the same sheet, and which every format
// can write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sheet/sheet_formats.h"
#include "sheet/sheet_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace nocturne;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ReadCharacters read = readCharacters(bytes);
  if (read.error.empty() == read.characters.empty() && read.error.empty()) std::abort();
  if (!read.error.empty() && !read.error.starts_with("line ") && !read.error.starts_with("byte "))
    std::abort();
  for (const ReadCharacter& one : read.characters) {
    const std::string sheet = formatCharacter(one.character, SheetFormat::sheet, one.seed);
    const ReadCharacters again = readCharacters(sheet);
    if (!again.error.empty() || again.characters.size() != 1) std::abort();
    if (formatCharacter(again.characters[0].character, SheetFormat::sheet, std::nullopt) != sheet)
      std::abort();
    for (SheetFormat format : {SheetFormat::text, SheetFormat::markdown, SheetFormat::json})
      if (formatCharacter(one.character, format, one.seed).empty()) std::abort();
    // JSON written of it is JSON this reader takes.
    if (!readCharacters(formatCharacter(one.character, SheetFormat::json, one.seed)).error.empty())
      std::abort();
  }
  return 0;
}
