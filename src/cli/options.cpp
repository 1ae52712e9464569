/*
 * Turns the program's arguments into an Options record or one error line, and builds the --help
 * text. Parser::parse walks the arguments once: longOption or shortOptions settles which option is
 * meant, apply checks the value and stores it, and checkCombination then refuses options that do
 * not go together. The first failure ends the walk; so does help or version, which also skips the
 * combination check. seen_ remembers which options came, since a stored value equal to its default
 * cannot tell. Names, menu numbers and formats are looked up in tables, which the messages and the
 * help text draw on too.
 */
#include "cli/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "cli/quoted_text.h"
#include "console/random_source.h"
#include "console/reply_conversion.h"
#include "console/stream_keyboard.h"
#include "steps/nature_and_demeanor.h"
#include "steps/road.h"
#include "steps/sex_and_clan.h"

namespace nocturne::cli {
namespace {

// The values also index Parser::seen_, which has one slot per row of kOptions. Each value
// therefore needs its row there, and the numbering must stay the default one from 0 without gaps.
enum class Id {
  help,
  version,
  seed,
  random,
  count,
  name,
  player,
  chronicle,
  haven,
  // concept is a keyword in C++20, as export is, so this value and exportTo cannot bear the plain
  // names of their options.
  characterConcept,
  age,
  format,
  output,
  force,
  exportTo,
  sex,
  clan,
  nature,
  demeanor,
  road,
  paper,
  accessible,
  logReplies,
  replay,
  view,
};

struct OptionDefinition {
  std::string_view name;
  // Decides whether the argument after the option may be consumed. With false, "--force=x" is an
  // error and "--force x" leaves x to be read as an argument of its own.
  bool takesValue;
  Id id;
};

// One option a row, so that adding one touches one line.
// clang-format off
constexpr std::array<OptionDefinition, 25> kOptions = {{
    {"help", false, Id::help},
    {"version", false, Id::version},
    {"seed", true, Id::seed},
    {"random", false, Id::random},
    {"count", true, Id::count},
    {"name", true, Id::name},
    {"player", true, Id::player},
    {"chronicle", true, Id::chronicle},
    {"haven", true, Id::haven},
    {"concept", true, Id::characterConcept},
    {"age", true, Id::age},
    {"format", true, Id::format},
    {"output", true, Id::output},
    {"force", false, Id::force},
    {"export", true, Id::exportTo},
    {"sex", true, Id::sex},
    {"clan", true, Id::clan},
    {"nature", true, Id::nature},
    {"demeanor", true, Id::demeanor},
    {"road", true, Id::road},
    {"paper", true, Id::paper},
    {"accessible", false, Id::accessible},
    {"log-replies", true, Id::logReplies},
    {"replay", true, Id::replay},
    {"view", true, Id::view},
}};
// clang-format on

// The menu question each menu option answers in advance.
struct MenuOption {
  Id id;
  // A function rather than the question itself, so the table can be constexpr; menuReply calls it
  // when the option is met.
  const MenuQuestion& (*question)();
  std::string_view valid;  // what the message of a refused value says it takes
};
// The ranges in these texts are only words for the message. The limit applied is the number of
// names in the question, so a menu that grows or shrinks needs its text changed here as well.
constexpr std::array<MenuOption, 5> kMenuOptions = {{
    {Id::sex, sexQuestion, "male, female, 1 or 2"},
    {Id::clan, clanQuestion, "1 to 18 or a clan's name; see --help"},
    {Id::nature, natureQuestion, "1 to 30 or a name from the menu; see --help"},
    {Id::demeanor, demeanorQuestion, "1 to 30 or a name from the menu; see --help"},
    {Id::road, roadQuestion, "1 to 8 or a Road's name; see --help"},
}};

// The identity options in the order of the identity questions.
constexpr std::array<Id, 6> kIdentity = {Id::name,  Id::player,           Id::chronicle,
                                         Id::haven, Id::characterConcept, Id::age};

// The refusal message in apply and the help text both spell this number out, so the three change
// together. It also keeps the count well within an int when apply casts it.
constexpr int kMaxCount = 10000;

// The formats' names in the table's order, as "a, b or c"; first (with its note) leads.
std::string formatNames(std::optional<SheetFormat> first = {}, std::string_view note = {}) {
  // With first empty, no entry compares equal to it and the table's order stands. Otherwise the
  // matching entry goes to the front wherever it stood, with the note attached to its name.
  std::vector<std::string> names;
  for (const SheetFormatEntry& entry : sheetFormats()) {
    if (entry.format == first)
      names.insert(names.begin(), std::string(entry.name) + std::string(note));
    else
      names.emplace_back(entry.name);
  }
  std::string out;
  // The separator goes before each name but the first: for three names k = 1 gets ", " and k = 2
  // gets " or ", giving "a, b or c"; two names give "a or b".
  for (std::size_t k = 0; k < names.size(); ++k)
    out += (k == 0 ? "" : k + 1 == names.size() ? " or " : ", ") + names[k];
  return out;
}

// The help's paragraph on the formats, each with its description, filled to 79 columns.
std::string formatParagraph() {
  // Built first as one long line and broken afterwards, so that the breaks do not depend on how
  // the table splits the text.
  std::string text = "FORMAT:";
  const auto formats = sheetFormats();
  for (std::size_t k = 0; k < formats.size(); ++k) {
    text += k == 0 ? " " : k + 1 == formats.size() ? ", or " : ", ";
    text += formats[k].name;
    if (!formats[k].description.empty()) text += " (" + std::string(formats[k].description) + ")";
  }
  text += '.';
  std::string out, line;
  std::size_t start = 0;
  while (start < text.size()) {
    // The last word has no space after it: find then gives npos, which min turns into the end of
    // the text. start = end + 1 passes the size and ends the loop.
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string_view word = std::string_view(text).substr(start, end - start);
    // The 1 is the space that would join the word. A line of 74 takes a word of 4 (79 in all) but
    // not one of 5. The test for an empty line lets a word longer than 79 have a line to itself
    // instead of putting out a blank one.
    if (!line.empty() && line.size() + 1 + word.size() > 79) {
      out += line + '\n';
      line.clear();
    }
    line += (line.empty() ? "" : " ") + std::string(word);
    start = end + 1;
  }
  // The last line goes out without a line break, since the help text has its own after the
  // paragraph's mark.
  return out + line;
}

// A whole number from first to last, in decimal digits only.
std::optional<std::uint32_t> wholeNumber(std::string_view text, std::uint32_t first,
                                         std::uint32_t last) {
  std::uint32_t value = 0;
  // from_chars stops at the first character it cannot use and still reports success, so "12a"
  // would pass as 12 without this test. It also turns away signs and spaces; leading zeros are
  // accepted, "007" being 7.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The error code catches what 32 bits cannot hold, such as 4294967296, where value stays 0 and
  // could otherwise pass for a number when first is 0.
  if (result.ec != std::errc() || value < first || value > last) return std::nullopt;
  return value;
}

bool sameLetters(std::string_view a, std::string_view b) {
  // std::equal, not std::ranges::equal, which the browser build's C++ library lacks.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: tolower is undefined for a negative value other than EOF, which a
           // plain char above 127 can be.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The menu number a value names: the number itself, or an entry's name in any case.
std::optional<std::size_t> menuNumber(std::string_view value, const MenuQuestion& question) {
  // The number counts from 1, as the menu shows it, hence k + 1 for a name below. Digits outside
  // the range are not refused here but go on to be compared with the names, and give nothing
  // unless one matches.
  if (const auto number = wholeNumber(value, 1, static_cast<std::uint32_t>(question.names.size())))
    return *number;
  for (std::size_t k = 0; k < question.names.size(); ++k)
    if (sameLetters(value, question.names[k])) return k + 1;
  return std::nullopt;
}

// The reply the dialogue would read from a line of redirected input holding the value.
std::string replyOf(std::string_view value) {
  // The value is handed over in pieces no larger than the buffer. The lambda is mutable because it
  // shortens its own copy of the view each time; once that is empty it returns 0, which the
  // keyboard takes as the end of the input.
  StreamKeyboard keyboard([value](char* buffer, std::size_t size) mutable {
    const std::size_t n = std::min(size, value.size());
    value.copy(buffer, n);
    value.remove_prefix(n);
    return n;
  });
  // An empty value has no line to read, and counts as an empty reply.
  return keyboard.readLine().value_or(std::string());
}

// Good for one command line: parse moves the result out at the end, and seen_ and stopped_ are not
// reset.
class Parser {
 public:
  ParsedCommandLine parse(int argc, const char* const* argv) {
    bool optionsEnd = false;
    // Starts at 1 because argv[0] is the program. The conditions make the order of arguments
    // count: "--help --bogus" shows the help, while "--bogus --help" reports the unknown option.
    for (int i = 1; i < argc && result_.error.empty() && !stopped_; ++i) {
      const std::string_view arg = argv[i];
      std::optional<std::string_view> next;
      if (i + 1 < argc) next = argv[i + 1];
      bool usedNext = false;
      // A lone "-" counts as an operand, by GNU custom, and every operand is refused. After "--"
      // even an argument that looks like an option is one, so "--" can only come last without an
      // error.
      if (optionsEnd || arg == "-" || !arg.starts_with('-')) {
        fail("unexpected argument " + quotedText(arg));
      } else if (arg == "--") {
        optionsEnd = true;
      } else if (arg.starts_with("--")) {
        usedNext = longOption(arg.substr(2), next);
      } else {
        shortOptions(arg.substr(1));
      }
      // Skips the argument taken as a value, so "--seed 5" advances by two and "--seed=5" by one.
      if (usedNext) ++i;
    }
    if (result_.error.empty() && !stopped_) checkCombination();
    return std::move(result_);
  }

 private:
  void fail(std::string message) {
    // Only the first message is kept, so a later, less telling failure cannot hide it.
    if (result_.error.empty()) result_.error = std::move(message);
  }

  // -h is the one short option; -h followed by anything is still -h, as it ends the parsing.
  void shortOptions(std::string_view letters) {
    // front() needs at least one letter, which holds because parse has already dealt with "-"
    // alone.
    if (letters.front() == 'h')
      apply(Id::help, {}, "-h");
    else
      fail("invalid option -- " + quotedText(letters.substr(0, 1)));
  }

  // Returns whether the value was the next argument.
  bool longOption(std::string_view body, std::optional<std::string_view> next) {
    // Only the first '=' splits: "name=a=b" gives the name "name" and the value "a=b". Without
    // one, equals is npos and substr takes the whole body as the name.
    const auto equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    const OptionDefinition* option = find(name);
    // find has already recorded the error, so there is nothing to add here.
    if (option == nullptr) return false;
    // The full name from the table, so that a message about "--cou" speaks of "--count".
    const std::string shown = "--" + std::string(option->name);
    if (!option->takesValue) {
      if (equals != std::string_view::npos)
        fail("option " + quotedText(shown) + " doesn't allow an argument");
      else
        apply(option->id, {}, shown);
      return false;
    }
    // An '=' settles the value even when nothing follows it: "--name=" gives an empty value and
    // leaves the next argument alone.
    if (equals != std::string_view::npos) {
      apply(option->id, body.substr(equals + 1), shown);
      return false;
    }
    if (!next) {
      fail("option " + quotedText(shown) + " requires an argument");
      return false;
    }
    // The next argument is taken whatever it looks like, so in "--name --force" the name is
    // "--force" and the option is not set.
    apply(option->id, *next, shown);
    return true;
  }

  // The option a name or an unambiguous prefix of one names.
  const OptionDefinition* find(std::string_view name) {
    const OptionDefinition* match = nullptr;
    std::string candidates;
    int matches = 0;
    for (const OptionDefinition& option : kOptions) {
      // An exact name wins at once, even over longer names that begin with it, so adding such a
      // longer option does not make the shorter one ambiguous.
      if (option.name == name) return &option;
      // Every name starts with an empty text, so without the first test "--=x" would be reported
      // as ambiguous among all the options rather than as unrecognized.
      if (!name.empty() && option.name.starts_with(name)) {
        match = &option;
        ++matches;
        candidates += ' ' + quotedText("--" + std::string(option.name));
      }
    }
    // With the present table "form" leads to format, while "for" fits format and force and is
    // ambiguous. A new option can thus break a prefix that used to work.
    if (matches == 1) return match;
    if (matches > 1)
      fail("option " + quotedText("--" + std::string(name)) +
           " is ambiguous; possibilities:" + candidates);
    else
      fail("unrecognized option " + quotedText("--" + std::string(name)));
    return nullptr;
  }

  // Stores one option's value, or fails with a message that quotes it. For options holding a
  // single value a later use replaces an earlier one; --export adds to a list instead.
  void apply(Id id, std::string_view value, const std::string& shown) {
    Options& o = result_.options;
    // Marked by Id and not by what was typed, so a prefix and the full name count as the same
    // option.
    seen_[static_cast<std::size_t>(id)] = true;
    switch (id) {
      case Id::help:
        o.action = Action::help;
        stopped_ = true;
        return;
      case Id::version:
        o.action = Action::version;
        stopped_ = true;
        return;
      case Id::random:
        o.action = Action::random;
        return;
      case Id::force:
        o.force = true;
        return;
      case Id::accessible:
        o.accessible = true;
        return;
      case Id::seed:
        // The word must match exactly. A later --seed replaces the kind, so after "--seed 5 --seed
        // random" the 5 is still stored but no longer applies.
        if (value == "random") {
          o.seedKind = SeedKind::system;
        } else if (const auto seed = wholeNumber(value, 0, RandomSource::kStates - 1)) {
          o.seedKind = SeedKind::given;
          o.seed = *seed;
        } else {
          fail("invalid seed " + quotedText(value) + " (a number from 0 to 16777215, or random)");
        }
        return;
      case Id::count:
        if (const auto count = wholeNumber(value, 1, kMaxCount))
          o.count = static_cast<int>(*count);
        else
          fail("invalid count " + quotedText(value) + " (a number from 1 to 10000)");
        return;
      case Id::view:
        if (value.empty()) fail("option '--view' needs a file (- for standard input)");
        o.action = Action::view;
        // A file name that is not empty is how checkCombination recognizes --view, so an empty one
        // has to be an error above.
        o.viewFile = std::string(value);
        return;
      case Id::format:
        // Kept apart from the format because "--format text" stores the same value as the default.
        o.formatGiven = true;
        if (const auto format = sheetFormatNamed(value))
          o.format = *format;
        else
          fail("invalid format " + quotedText(value) + " (" + formatNames() + ")");
        return;
      case Id::output:
        if (value.empty())
          fail("option '--output' needs a folder");
        else
          o.outputFolder = std::string(value);
        return;
      case Id::exportTo:
        exportTo(value);
        return;
      case Id::logReplies:
      case Id::replay:
        if (value.empty())
          fail("option " + quotedText(shown) + " needs a file");
        else
          (id == Id::replay ? o.replay : o.logReplies) = std::string(value);
        return;
      case Id::sex:
      case Id::clan:
      case Id::nature:
      case Id::demeanor:
      case Id::road:
        menuReply(id, value, shown);
        return;
      case Id::paper:
        if (const auto paper = paperNamed(value))
          o.paper = *paper;
        else
          fail("invalid paper " + quotedText(value) + " (a4 or letter)");
        return;
      case Id::name:
      case Id::player:
      case Id::chronicle:
      case Id::haven:
      case Id::characterConcept:
      case Id::age:
        identity(id, value, shown);
        return;
    }
  }

  void exportTo(std::string_view value) {
    const auto colon = value.find(':');
    const auto format = sheetFormatNamed(value.substr(0, colon));
    // The order matters: with no colon, colon + 1 would wrap to 0, so npos is tested first. Only
    // the first colon splits, so in "json:a:b" the path is "a:b"; an empty path is refused.
    if (colon == std::string_view::npos || !format || colon + 1 == value.size())
      return fail("invalid export " + quotedText(value) + " (FORMAT:PATH, FORMAT " + formatNames() +
                  ")");
    result_.options.exports.push_back({*format, std::string(value.substr(colon + 1))});
  }

  // The reply typed at the option's menu question; a later one for the same question wins.
  void menuReply(Id id, std::string_view value, const std::string& shown) {
    for (const MenuOption& option : kMenuOptions) {
      if (option.id != id) continue;
      const MenuQuestion& question = option.question();
      const auto number = menuNumber(value, question);
      if (!number)
        return fail("invalid " + shown + " " + quotedText(value) + " (" +
                    std::string(option.valid) + ")");
      // Removing the earlier reply first keeps at most one per question: "--clan 2 --clan 5"
      // leaves just 5.
      std::erase_if(result_.options.menus,
                    [&](const FixedReply& fixed) { return fixed.question == question.question; });
      // Names are stored as numbers too, so whoever uses the replies meets only digits; "007"
      // becomes "7".
      result_.options.menus.push_back({question.question, std::to_string(*number)});
    }
  }

  void identity(Id id, std::string_view value, const std::string& shown) {
    // replyOf reads a single line, so whatever followed a line break would be dropped without a
    // word.
    if (value.find_first_of("\r\n") != std::string_view::npos)
      return fail("invalid " + shown + " " + quotedText(value) + " (a line break)");
    std::string reply = replyOf(value);
    // Refuses here, as part of the command line, a text the question itself would not take.
    if (!convertTextReply(reply))
      return fail("invalid " + shown + " " + quotedText(value) +
                  " (not a reply the question takes; a text with a comma goes in double quotes)");
    for (std::size_t k = 0; k < kIdentity.size(); ++k) {
      if (kIdentity[k] == id) {
        // The position in kIdentity is the slot in Options::identity: name goes to 0 and age to 5.
        // Reordering one means reordering the other.
        result_.options.identity[k] = std::move(reply);
        break;
      }
    }
  }

  // Options that only make sense with --random, and the one that only makes sense without;
  // --view takes the formats, the folder and the exports, and nothing that makes a character.
  void checkCombination() {
    const bool random = result_.options.action == Action::random;
    // Tested by the file and not by the action, because --random and --view both set the action
    // and the later one wins. This way the pair is refused in either order.
    if (!result_.options.viewFile.empty()) {
      if (seen(Id::random)) return fail("--view reads characters; --random makes them");
      // Goes through the table, not the arguments, so with several misplaced options the message
      // names the one that stands first in kOptions.
      for (const OptionDefinition& option : kOptions) {
        const bool makes = option.id == Id::seed || option.id == Id::count ||
                           option.id == Id::logReplies || option.id == Id::replay ||
                           isIdentity(option.id) || isMenu(option.id);
        if (makes && seen(option.id))
          return fail("--" + std::string(option.name) + " is not for --view");
      }
      // The rules below would refuse --format and --output for want of --random, and --view takes
      // both.
      return;
    }
    if (random && seen(Id::exportTo))
      return fail("--export is for the dialogue (with --random, use --format and --output)");
    for (const Id id : {Id::logReplies, Id::replay})
      if (random && seen(id)) return fail(std::string(nameOf(id)) + " is for the dialogue");
    if (random) return;
    for (const OptionDefinition& option : kOptions) {
      // --seed, --force and --paper are left out on purpose of this list, as they apply to the
      // dialogue as well.
      const bool randomOnly = option.id == Id::count || option.id == Id::format ||
                              option.id == Id::output || isIdentity(option.id) || isMenu(option.id);
      if (randomOnly && seen(option.id))
        return fail("--" + std::string(option.name) + " needs --random");
    }
  }

  static std::string nameOf(Id id) {
    for (const OptionDefinition& option : kOptions)
      if (option.id == id) return "--" + std::string(option.name);
    return {};
  }
  static bool isIdentity(Id id) {
    for (Id identity : kIdentity)
      if (identity == id) return true;
    return false;
  }
  static bool isMenu(Id id) {
    for (const MenuOption& option : kMenuOptions)
      if (option.id == id) return true;
    return false;
  }
  bool seen(Id id) const { return seen_[static_cast<std::size_t>(id)]; }

  ParsedCommandLine result_;
  // One flag per Id, all false at first. Its size comes from kOptions, so an Id without a row
  // would index past the end.
  std::array<bool, kOptions.size()> seen_{};
  bool stopped_ = false;
};

}  // namespace

ParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
  // A new Parser each time, so calls do not affect one another. When error is set, the options
  // hold only what was read before it and are not a complete command line.
  return Parser().parse(argc, argv);
}

std::string_view usageText() {
  // {formats} and {format paragraph} come from the formats table.
  static const std::string text = [] {
    // The numeric limits and defaults in this text are plain words, not taken from the constants
    // the parser checks against; only the two marks in braces are filled in.
    std::string usage = R"(Usage: nocturne [OPTION]...
Make a character for a medieval vampire role-playing game through the dialogue
or, with --random, as whole random characters without a question asked.

  -h, --help              show this help and exit
      --version           show the name and version and exit
      --seed N|random     start the random picks from state N (0 to 16777215)
                            instead of 327680, or from the system's random
                            source; a random state is shown on standard error
                            at the end as "seed: N", to make it again
      --export FORMAT:PATH  after the dialogue, also write the character
                            to PATH (may be given more than once)
      --force             let --export and --output replace existing files
      --paper a4|letter   the paper of a PDF (the default: PAPERSIZE, else
                            /etc/papersize where it names one of them, else a4)
      --accessible        the dialogue line by line for a screen reader or a
                            braille display: each menu one entry a line, the
                            sheet as "Label: value" lines (also when the
                            environment variable ACCESSIBLE is set)
      --log-replies FILE  write each reply to FILE as it is entered (an empty
                            line for each key wait); fed back, as in
                            nocturne < FILE, it makes the same character. On
                            a terminal the replies are always kept, in
                            ~/.local/state/nocturne/last-replies.txt
      --replay FILE       take the first replies from FILE, drawn as if
                            typed, then go on from the keyboard
      --view FILE         read characters back from FILE (- for standard input):
                            a saved sheet, the text format or JSON (one object
                            per line, version 1 or 2); shown as the dialogue's
                            end shows the sheet on a terminal, otherwise
                            written as --format (text unless given) to
                            standard output or to --output DIR; --export too

With --random (every question answered with Enter, every review with Y):
      --random            make whole random characters; the seed is random
                            unless --seed is given
      --count N           make N characters (1 to 10000), each continuing the
                            random picks where the one before stopped
      --name TEXT, --player TEXT, --chronicle TEXT, --haven TEXT,
      --concept TEXT, --age TEXT
                          the replies to the identity questions
      --sex male|female|1|2, --clan N|NAME, --nature N|NAME,
      --demeanor N|NAME, --road N|NAME
                          the reply to that menu question instead of a
                            random pick (the later picks go on from there):
                            a menu number or its name in any case, as the
                            menu spells it (Tzismice, "Bon Vivant",
                            Penitent); Roads by name: Beast, Blood,
                            Chivalry, Devil, Heaven, Humanity, Paradox,
                            Typhon
      --format FORMAT     {formats}
      --output DIR        write char1, char2... in DIR (made if missing)
                            instead of standard output; an existing file
                            is an error

{format paragraph}

Examples:
  nocturne --random --count 20 --output npcs/    twenty characters as files
  nocturne --random --seed 12345 --format sheet  the same character every time
  nocturne --random --count 3 --clan Brujah      three random Brujah
  nocturne --export json:lucan.json              the dialogue, then a JSON copy
  nocturne --random --count 5 --format pdf >coterie.pdf  a roster and five sheets
  nocturne --view char1.txt --format json        a saved sheet as JSON
)";
    const auto put = [&usage](std::string_view mark, const std::string& with) {
      // Replaces the first occurrence only. A mark missing from the text makes find return npos,
      // and replace then throws std::out_of_range, so marks and calls must be kept in step.
      usage.replace(usage.find(mark), mark.size(), with);
    };
    put("{formats}", formatNames(SheetFormat::text, " (the default)"));
    put("{format paragraph}", formatParagraph());
    return usage;
  }();
  // The view stays valid for the rest of the program, because the static string is built once, on
  // the first call, and not changed afterwards.
  return text;
}

}  // namespace nocturne::cli
