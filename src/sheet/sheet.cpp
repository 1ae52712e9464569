#include "sheet/sheet.h"

#include "sheet/sheet_layout.h"

namespace nocturne {
namespace {

// Piece by piece, so the console's fit rule decides where a line too long for a row breaks.
void drawLine(Console& console, const SheetLine& line, const Character& character) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const SheetPiece& piece = line[i];
    const bool last = i + 1 == line.size();
    if (piece.kind == SheetPiece::Kind::number || piece.kind == SheetPiece::Kind::generation) {
      const float value = piece.number(character, piece.slot);
      console.printNumber(value);
      if (extraBlankAfter(piece, value)) console.printText(" ");
      if (last) console.printLine();
    } else if (last) {
      console.printLine(pieceText(piece, character, SheetStyle::screen));
    } else {
      console.printText(pieceText(piece, character, SheetStyle::screen));
    }
  }
}

}  // namespace

void showSheet(Console& console, const Character& character) {
  const std::vector<SheetLine>& lines = sheetLines();
  for (int page = 0; page < kSheetLineCount / kSheetPageLength; ++page) {
    for (int n = 0; n < kSheetPageLength; ++n)
      drawLine(console, lines[page * kSheetPageLength + n], character);
    console.waitKey();
  }
}

}  // namespace nocturne
