// Reading the command line: what each accepted command line asks for, and the one line that
// names what is wrong with each refused one.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"

namespace nocturne::cli {
namespace {

ParsedCommandLine parse(std::vector<std::string> arguments) {
  std::vector<const char*> argv = {"nocturne"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// The options as one line, so that a table row shows all that was read.
std::string described(const Options& o) {
  constexpr const char* kActions[] = {"dialogue", "help", "version", "random", "view"};
  constexpr const char* kSeeds[] = {"standard", "given", "system"};
  constexpr const char* kFormats[] = {"sheet", "text", "markdown", "json", "pdf"};
  std::string out = kActions[static_cast<int>(o.action)];
  out += std::string(" seed=") + kSeeds[static_cast<int>(o.seedKind)];
  if (o.seedKind == SeedKind::given) out += ':' + std::to_string(o.seed);
  if (o.action == Action::view) out += " file=" + o.viewFile;
  if (o.count != 1) out += " count=" + std::to_string(o.count);
  if (o.format != SheetFormat::text) out += std::string(" format=") + kFormats[int(o.format)];
  if (o.outputFolder) out += " output=" + *o.outputFolder;
  if (o.force) out += " force";
  if (o.paper) out += *o.paper == Paper::a4 ? " paper=a4" : " paper=letter";
  if (o.accessible) out += " accessible";
  for (const Export& e : o.exports)
    out += std::string(" export=") + kFormats[int(e.format)] + ":" + e.path;
  for (std::size_t k = 0; k < o.identity.size(); ++k)
    if (o.identity[k]) out += " identity" + std::to_string(k) + "=[" + *o.identity[k] + "]";
  for (const FixedReply& fixed : o.menus)
    out += " [" + std::string(fixed.question) + "]=" + fixed.reply;
  return out;
}

// A case's name: its arguments, each spelled as a name.
std::string argumentsName(const std::vector<std::string>& arguments) {
  std::string name;
  for (const std::string& argument : arguments)
    name += (name.empty() ? "" : "__") + testing::caseName(argument);
  return name.empty() ? "none" : name;
}

struct Accepted {
  std::vector<std::string> arguments;
  std::string options;
  // The case's name, also what GoogleTest prints for it (instead of the object's bytes).
  friend void PrintTo(const Accepted& c, std::ostream* os) { *os << argumentsName(c.arguments); }
};

class AcceptedCommandLine : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedCommandLine, ReadsAsExpected) {
  const ParsedCommandLine parsed = parse(GetParam().arguments);
  EXPECT_EQ(parsed.error, "");
  EXPECT_EQ(described(parsed.options), GetParam().options);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedCommandLine,
    ::testing::Values(
        Accepted{{}, "dialogue seed=standard"}, Accepted{{"--"}, "dialogue seed=standard"},
        Accepted{{"-h"}, "help seed=standard"}, Accepted{{"--help"}, "help seed=standard"},
        // Help and version end the reading: what follows is not looked at.
        Accepted{{"--help", "--bogus"}, "help seed=standard"},
        Accepted{{"-hx"}, "help seed=standard"},
        Accepted{{"--version", "x"}, "version seed=standard"},
        Accepted{{"--vers"}, "version seed=standard"},
        // Help asked for with the batch's options but without --random is still help.
        Accepted{{"--count=2", "--help"}, "help seed=standard count=2"},
        Accepted{{"--format=json", "--output=d", "--version"},
                 "version seed=standard format=json output=d"},
        Accepted{{"--seed", "12345"}, "dialogue seed=given:12345"},
        Accepted{{"--seed=0"}, "dialogue seed=given:0"},
        Accepted{{"--seed=16777215"}, "dialogue seed=given:16777215"},
        Accepted{{"--seed", "random"}, "dialogue seed=system"},
        Accepted{{"--seed=1", "--seed=2"}, "dialogue seed=given:2"},
        Accepted{{"--random"}, "random seed=standard"},
        Accepted{{"--random", "--count", "10000", "--format=json", "--output", "npcs/", "--force"},
                 "random seed=standard count=10000 format=json output=npcs/ force"},
        Accepted{{"--rand", "--cou=3", "--form", "markdown"},
                 "random seed=standard count=3 format=markdown"},
        // A value that looks like an option is still the value.
        Accepted{{"--random", "--name", "--seed"}, "random seed=standard identity0=[--seed]"},
        // The identity options in question order, as the dialogue reads the replies: UTF-8 to
        // code page 437, quotes kept for the reply's own conversion.
        Accepted{{"--random", "--age=300", "--name", "Ana\xC3\xAFs", "--player", "\"Smith, J\"",
                  "--chronicle=Paris", "--haven", "", "--concept", "  Monk  "},
                 "random seed=standard identity0=[Ana\x8Bs] identity1=[\"Smith, J\"] "
                 "identity2=[Paris] identity3=[] identity4=[  Monk  ] identity5=[300]"},
        // The menu options become the menu number typed at their questions, names in any case.
        Accepted{{"--random", "--sex", "FEMALE", "--clan=tzismice", "--nature", "Bon Vivant",
                  "--demeanor=24", "--road", "humanity"},
                 "random seed=standard [What is the sex of the character? 1 = Male   2 = Female 0 "
                 "= Random]=2 [16 = Toreador   17 = Tzismice   18 = Ventrue     0 = Random]=17 "
                 "[What is your character's Nature]=4 [What is your character's Demeanor]=24 "
                 "[Which road does the character follow?]=6"},
        Accepted{
            {"--random", "--sex=1", "--clan", "18", "--clan", "Anarch", "--demeanor", "penitent"},
            "random seed=standard [What is the sex of the character? 1 = Male   2 = Female 0 "
            "= Random]=1 [16 = Toreador   17 = Tzismice   18 = Ventrue     0 = Random]=1 "
            "[What is your character's Demeanor]=24"},
        // Nothing to read out in a batch, but an alias that always asks for it still works.
        Accepted{{"--accessible"}, "dialogue seed=standard accessible"},
        Accepted{{"--acc", "--random"}, "random seed=standard accessible"},
        // --view takes the formats, the folder and the exports.
        Accepted{{"--view", "char1.txt", "--format=json", "--output", "d", "--export", "text:t",
                  "--force"},
                 "view seed=standard file=char1.txt format=json output=d force export=text:t"},
        Accepted{{"--vi=-"}, "view seed=standard file=-"},
        Accepted{{"--export", "json:a.json", "--export=sheet:C:\\x.txt", "--force"},
                 "dialogue seed=standard force export=json:a.json export=sheet:C:\\x.txt"},
        // The paper goes with --random and with the dialogue's exports alike, in any case.
        Accepted{{"--random", "--format=pdf", "--paper", "Letter"},
                 "random seed=standard format=pdf paper=letter"},
        Accepted{{"--export=pdf:a.pdf", "--pap=A4"},
                 "dialogue seed=standard paper=a4 export=pdf:a.pdf"}),
    ::testing::PrintToStringParamName());

struct Refused {
  std::vector<std::string> arguments;
  std::string error;
  friend void PrintTo(const Refused& c, std::ostream* os) { *os << argumentsName(c.arguments); }
};

class RefusedCommandLine : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedCommandLine, NamesWhatIsWrong) {
  EXPECT_EQ(parse(GetParam().arguments).error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedCommandLine,
    ::testing::Values(
        Refused{{"--bogus"}, "unrecognized option '--bogus'"},
        // What would drive the terminal (a title, a colour, C1's CSI, text reversed) or is not
        // UTF-8 is echoed as escapes.
        Refused{{"--seed=\x1B]0;pwned\a"},
                R"(invalid seed '\e]0;pwned\a' (a number from 0 to 16777215, or random))"},
        Refused{{"--bogus\x1B[31m\x7F\x01\t"}, R"(unrecognized option '--bogus\e[31m\x7f\x01\t')"},
        Refused{{"x\xC2\x9B"
                 "2J\xE2\x80\xAE"
                 "ab"},
                R"(unexpected argument 'x\u009b2J\u202eab')"},
        Refused{{"\xFF\xC3(\xE9"
                 "t\xC3\xA9"},
                R"(unexpected argument '\xff\xc3(\xe9té')"},
        Refused{{"-x"}, "invalid option -- 'x'"}, Refused{{"x"}, "unexpected argument 'x'"},
        Refused{{"--replay="}, "option '--replay' needs a file"},
        Refused{{"--log-replies", ""}, "option '--log-replies' needs a file"},
        Refused{{"-"}, "unexpected argument '-'"},
        Refused{{"--", "--help"}, "unexpected argument '--help'"},
        Refused{{"--c"},
                "option '--c' is ambiguous; possibilities: '--count' '--chronicle' '--concept' "
                "'--clan'"},
        Refused{{"--s=1"}, "option '--s' is ambiguous; possibilities: '--seed' '--sex'"},
        Refused{{"--r"},
                "option '--r' is ambiguous; possibilities: '--random' '--road' '--replay'"},
        Refused{{"--na=x"}, "option '--na' is ambiguous; possibilities: '--name' '--nature'"},
        Refused{{"--a"}, "option '--a' is ambiguous; possibilities: '--age' '--accessible'"},
        Refused{{"--help=yes"}, "option '--help' doesn't allow an argument"},
        Refused{{"--accessible=1"}, "option '--accessible' doesn't allow an argument"},
        Refused{{"--seed"}, "option '--seed' requires an argument"},
        Refused{{"--random", "--export"}, "option '--export' requires an argument"},
        Refused{{"--seed", "16777216"},
                "invalid seed '16777216' (a number from 0 to 16777215, or random)"},
        Refused{{"--seed=-1"}, "invalid seed '-1' (a number from 0 to 16777215, or random)"},
        Refused{{"--seed=+5"}, "invalid seed '+5' (a number from 0 to 16777215, or random)"},
        Refused{{"--seed="}, "invalid seed '' (a number from 0 to 16777215, or random)"},
        // "random" is a value, not an option name: no prefix of it, no other case.
        Refused{{"--seed", "r"}, "invalid seed 'r' (a number from 0 to 16777215, or random)"},
        Refused{{"--seed=rand"}, "invalid seed 'rand' (a number from 0 to 16777215, or random)"},
        Refused{{"--seed=Random"},
                "invalid seed 'Random' (a number from 0 to 16777215, or random)"},
        Refused{{"--seed=99999999999999999999"},
                "invalid seed '99999999999999999999' (a number from 0 to 16777215, or random)"},
        Refused{{"--random", "--count=0"}, "invalid count '0' (a number from 1 to 10000)"},
        Refused{{"--random", "--count=10001"}, "invalid count '10001' (a number from 1 to 10000)"},
        Refused{{"--random", "--count=2.5"}, "invalid count '2.5' (a number from 1 to 10000)"},
        Refused{{"--random", "--format=ps"},
                "invalid format 'ps' (sheet, text, markdown, json or pdf)"},
        Refused{{"--random", "--format=pdf", "--paper", "b5"}, "invalid paper 'b5' (a4 or letter)"},
        Refused{{"--paper="}, "invalid paper '' (a4 or letter)"},
        Refused{{"--random", "--output="}, "option '--output' needs a folder"},
        Refused{{"--export=json"},
                "invalid export 'json' (FORMAT:PATH, FORMAT sheet, text, markdown, json or pdf)"},
        Refused{{"--export=ps:a"},
                "invalid export 'ps:a' (FORMAT:PATH, FORMAT sheet, text, markdown, json or pdf)"},
        Refused{{"--export=json:"},
                "invalid export 'json:' (FORMAT:PATH, FORMAT sheet, text, markdown, json or pdf)"},
        // A reply the identity question would refuse, so the batch would ask for ever.
        Refused{{"--random", "--name", "Smith, John"},
                "invalid --name 'Smith, John' (not a reply the question takes; a text with a comma "
                "goes in double quotes)"},
        Refused{{"--random", "--age", "\"300\" years"},
                "invalid --age '\"300\" years' (not a reply the question takes; a text with a "
                "comma goes in double quotes)"},
        Refused{{"--random", "--haven", "a\nb"}, R"(invalid --haven 'a\nb' (a line break))"},
        Refused{{"--random", "--name", "Ann\rX"}, R"(invalid --name 'Ann\rX' (a line break))"},
        // A menu reply the question would refuse or take as no choice at all.
        Refused{{"--random", "--sex", "3"}, "invalid --sex '3' (male, female, 1 or 2)"},
        Refused{{"--random", "--sex", "m"}, "invalid --sex 'm' (male, female, 1 or 2)"},
        Refused{{"--random", "--clan=19"},
                "invalid --clan '19' (1 to 18 or a clan's name; see --help)"},
        Refused{{"--random", "--clan=0"},
                "invalid --clan '0' (1 to 18 or a clan's name; see --help)"},
        Refused{{"--random", "--clan="},
                "invalid --clan '' (1 to 18 or a clan's name; see --help)"},
        Refused{{"--random", "--clan=4.0"},
                "invalid --clan '4.0' (1 to 18 or a clan's name; see --help)"},
        Refused{{"--random", "--nature", "Pennitent"},
                "invalid --nature 'Pennitent' (1 to 30 or a name from the menu; see --help)"},
        Refused{{"--random", "--demeanor", "Bon"},
                "invalid --demeanor 'Bon' (1 to 30 or a name from the menu; see --help)"},
        Refused{{"--random", "--road", "Road of the Beast"},
                "invalid --road 'Road of the Beast' (1 to 8 or a Road's name; see --help)"},
        Refused{{"--clan=4"}, "--clan needs --random"},
        Refused{{"--v"}, "option '--v' is ambiguous; possibilities: '--version' '--view'"},
        Refused{{"--view="}, "option '--view' needs a file (- for standard input)"},
        Refused{{"--view", "a", "--random"}, "--view reads characters; --random makes them"},
        Refused{{"--view", "a", "--seed=1"}, "--seed is not for --view"},
        Refused{{"--view", "a", "--name=x"}, "--name is not for --view"},
        Refused{{"--road=1", "--view", "a"}, "--road is not for --view"},
        // Options of the batch without it, and the dialogue's export with it.
        Refused{{"--count=2"}, "--count needs --random"},
        Refused{{"--name=Ann"}, "--name needs --random"},
        Refused{{"--format=json"}, "--format needs --random"},
        Refused{{"--output=d"}, "--output needs --random"},
        Refused{{"--random", "--export=json:a"},
                "--export is for the dialogue (with --random, use --format and --output)"},
        // The first fault is the one reported.
        Refused{{"--bogus", "--help"}, "unrecognized option '--bogus'"}),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace nocturne::cli
