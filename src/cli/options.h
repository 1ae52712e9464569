// The command line, read the GNU way: long options with "--opt=value" or "--opt value", any
// unambiguous prefix of a long option, -h, and "--" ending the options. The program takes no
// operands.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flow/random_characters.h"
#include "sheet/sheet_formats.h"

namespace nocturne::cli {

enum class Action { dialogue, help, version, random, view };

// Where the generator starts: the fixed state of every run, a state given, or one drawn from
// the system's random source.
enum class SeedKind { standard, given, system };

struct Export {
  SheetFormat format;
  std::string path;
};

struct Options {
  Action action = Action::dialogue;
  SeedKind seedKind = SeedKind::standard;
  std::uint32_t seed = 0;  // for SeedKind::given
  int count = 1;
  // Replies to the six identity questions, in question order, as the dialogue reads them
  // (code page 437); nothing for a question not given, which gets an empty reply.
  std::array<std::optional<std::string>, 6> identity;
  // --sex, --clan, --nature, --demeanor and --road: the replies they stand for.
  std::vector<FixedReply> menus;
  SheetFormat format = SheetFormat::text;
  bool formatGiven = false;
  // --view: the file to read characters from; "-" for standard input.
  std::string viewFile;
  std::optional<std::string> outputFolder;
  bool force = false;
  // The dialogue line by line, each menu and table one entry a line, for a screen reader.
  bool accessible = false;
  std::vector<Export> exports;
  // The paper of a PDF; without --paper, the system's default paper (see paperFromSystem).
  std::optional<Paper> paper;
  // --log-replies: the file every reply goes to; --replay: the file the first ones come from.
  std::optional<std::string> logReplies;
  std::optional<std::string> replay;
};

struct ParsedCommandLine {
  Options options;
  // Empty, or the one line that says what is wrong, without the program name.
  std::string error;
};

ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

// The usage text for --help.
std::string_view usageText();

}  // namespace nocturne::cli
