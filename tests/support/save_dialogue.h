// The save dialogue run over a test harness with any file system, and the sheet it should write.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "console/program_exit.h"
#include "record/character.h"
#include "sheet/save_sheet.h"
#include "sheet/sheet_file_system.h"
#include "support/harness.h"
#include "support/read_file.h"

namespace nocturne::testing {

// The sheet of filledCharacter(), as checked by hand.
inline const std::string& goldenSheet() {
  static const std::string sheet =
      readFile(std::filesystem::path(NOCTURNE_TEST_DATA) / "sheet/filled_character.txt");
  return sheet;
}

// Runs the save dialogue with the given replies; the exit status if it ended the program.
inline std::optional<int> save(Harness<>& h, const Character& c,
                               std::initializer_list<std::string_view> replies,
                               SheetFileSystem& files) {
  h.input.add(replies);
  try {
    saveSheet(h.console, c, files);
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
  return std::nullopt;
}

inline std::string transcriptOf(Harness<>& h) {
  h.console.present();
  return h.transcript;
}

}  // namespace nocturne::testing
