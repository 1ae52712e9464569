// The whole run: the creation steps in order, each confirmed, then the derangement default,
// the chooser for clan 11, the sheet and the save offer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/random_source.h"
#include "record/character.h"
#include "sheet/sheet_file_system.h"

namespace nocturne {

class CreationFlow {
 public:
  // The generator is the caller's, so that characters made one after another continue it.
  CreationFlow(Console& console, RandomSource& random) : console_(console), random_(random) {}
  // How the steps' reviews are answered: asked on the console, each pass repeated until the
  // reply is Y; or each pass taken as confirmed without asking, as a reply of Y would.
  enum class Reviews { asked, confirmed };
  // The steps, the derangement default and the chooser for clan 11: the finished character.
  void create(Reviews reviews = Reviews::asked);
  // create, then the sheet and the save offer, saving through files.
  void run(SheetFileSystem& files);

  const Character& character() const { return character_; }

 private:
  Console& console_;
  RandomSource& random_;
  Character character_;
};

}  // namespace nocturne

namespace nocturne {

// The program from start to exit over the given keyboard and display: runs the flow, shows
// the last screen, and returns the exit status (0, or 1 after the fatal report). The sheet is
// saved through files.
int runProgram(Keyboard& keyboard, Display& display, bool interactive, SheetFileSystem& files);

struct DialogueOutcome {
  int status = 0;
  // The character, when the run went through to its end with status 0 or only its save failed
  // (not after a break, the end of the input or any other failure).
  std::optional<Character> character;
  // Where the sheet was saved, in the file system's names; whether a save was tried and failed.
  std::optional<std::string> savedPath;
  bool saveFailed = false;
};

// The same with the generator starting from the given state.
DialogueOutcome runDialogue(Keyboard& keyboard, Display& display, bool interactive,
                            std::uint32_t startState, SheetFileSystem& files);

}  // namespace nocturne
