// What the command line asks for around the dialogue: --help, --version and the report of a
// bad option; the batch of --random characters; for the dialogue, the seed it starts from,
// the "seed: N" line at the end and the exports after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/reply_log.h"
#include "console/display.h"
#include "console/keyboard.h"
#include "record/character.h"
#include "sheet/sheet_file_system.h"
#include "sheet/sheet_reader.h"

namespace nocturne::cli {

class CommandLine {
 public:
  CommandLine(int argc, const char* const* argv);

  // Help, version, a bad command line and --random are done here: their exit status. Nothing
  // when the dialogue is to run; exports that would replace a file have been refused by then.
  std::optional<int> runWithoutDialogue();

  // The dialogue is to be read out line by line: --accessible, or ACCESSIBLE set and not empty.
  bool accessible() const;

  // The dialogue from the chosen seed, or the sheets of --view on a terminal; its exit status.
  int playDialogue(Keyboard& keyboard, Display& display, bool interactive, SheetFileSystem& files);

  // Once the terminal is given back: where the sheet went, the exports of a finished dialogue,
  // where the replies are kept when a save or an export failed, the replies a replay left
  // unused, and a random seed's line, on standard error. The exit status: the dialogue's, or 1
  // when an export failed.
  int finish(int status);

 private:
  void offerTheSaveAgain();

  ParsedCommandLine parsed_;
  std::uint32_t seed_ = 0;
  std::optional<Character> finished_;
  std::optional<std::string> savedPath_;
  bool interactive_ = false;
  bool saveFailed_ = false;
  std::optional<std::string> replay_;  // the replies of --replay, read before the dialogue
  std::size_t replayLeft_ = 0;
  ReplyLog log_;
  int keepError_ = 0;  // why the replies of a dialogue on a terminal could not be kept
  std::string keepPath_;
  std::vector<ReadCharacter> viewed_;  // --view's characters, to show on the terminal

  std::optional<int> view();
};

}  // namespace nocturne::cli
