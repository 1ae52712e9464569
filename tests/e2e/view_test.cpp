// --view with the built program: every sheet the dialogue or a batch saves reads back and is
// written again byte for byte, directly and through JSON and the text format; a damaged file is
// one line on standard error and nothing else; --output and --export take what was read.
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/full_runs.h"
#include "support/run_program.h"

namespace nocturne {
namespace {

using testing::fullRuns;

using testing::readFile;
using testing::runProgram;
using testing::TempFolder;
namespace fs = std::filesystem;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The sheets of the file written again as sheet: directly, and read back from the JSON and
// the text --view writes of them. Empty when all three are the file.
std::string roundTrip(const fs::path& folder, const fs::path& sheets) {
  const auto direct = runProgram("", folder, {"--view", sheets.string(), "--format", "sheet"});
  if (direct.status != 0 || direct.transcript != readFile(sheets)) return "sheet: " + direct.errors;
  for (const char* format : {"json", "text"}) {
    const auto other = runProgram("", folder, {"--view", sheets.string(), "--format", format});
    const auto back = runProgram(other.transcript, folder, {"--view", "-", "--format", "sheet"});
    if (back.status != 0 || back.transcript != readFile(sheets))
      return std::string(format) + ": " + back.errors;
  }
  return {};
}

// Code page 437 to UTF-8, as a reply file holds its letters.
std::string utf8(const std::string& cp437) {
  iconv_t converter = ::iconv_open("UTF-8", "CP437");
  std::string in = cp437, out(cp437.size() * 4, '\0');
  char* from = in.data();
  char* to = out.data();
  std::size_t left = in.size(), room = out.size();
  ::iconv(converter, &from, &left, &to, &room);
  ::iconv_close(converter);
  out.resize(out.size() - room);
  return out;
}

// The all-Enter dialogue with these six identity replies, saved to char1.txt in the folder.
fs::path savedWith(const fs::path& folder, const std::vector<std::string>& identity) {
  std::vector<std::string> lines = linesOf(readFile(fullRuns() / "all_enter.replies"));
  for (std::size_t k = 0; k < identity.size(); ++k) lines[k] = identity[k];
  std::string replies;
  for (const std::string& line : lines) replies += line + "\n";
  fs::remove(folder / "char1.txt");
  EXPECT_EQ(runProgram(replies, folder).status, 0);
  return folder / "char1.txt";
}

// Every letter of code page 437 from the blank up, but the two the reply conversion treats
// apart, in identity replies of at most 26 letters, then those two in replies of their own.
std::vector<std::vector<std::string>> everyLetter() {
  std::string letters;
  for (int byte = 33; byte < 256; ++byte)
    if (byte != ',' && byte != '"' && byte != 127) letters += static_cast<char>(byte);
  std::vector<std::vector<std::string>> runs;
  for (std::size_t at = 0; at < letters.size(); at += 26) {
    if (runs.empty() || runs.back().size() == 6) runs.emplace_back();
    runs.back().push_back(utf8(letters.substr(at, 26)));
  }
  runs.push_back({"\"a, b\"", "x\"y", "a b", "\" lead\"", "", "tail "});
  return runs;
}

TEST(View, EverySavedSheetIsWrittenAgainByteForByte) {
  TempFolder folder;
  int sheets = 0;
  // The golden runs, and the checked sheet of a character with every field filled.
  for (const char* name : {"typical", "all_enter", "malkavian"}) {
    EXPECT_EQ(roundTrip(folder.path, fullRuns() / (std::string(name) + ".sheet.txt")), "") << name;
    ++sheets;
  }
  EXPECT_EQ(roundTrip(folder.path, fs::path(NOCTURNE_TEST_DATA) / "sheet" / "filled_character.txt"),
            "");
  ++sheets;
  // A thousand random characters in one file, each from its own starting state.
  const auto batch = runProgram(
      "", folder.path, {"--random", "--seed", "1", "--count", "1000", "--format", "sheet"});
  std::ofstream(folder.path / "batch.txt", std::ios::binary) << batch.transcript;
  EXPECT_EQ(roundTrip(folder.path, folder.path / "batch.txt"), "");
  sheets += 1000;
  // Dialogue saves with awkward identity fields.
  std::vector<std::vector<std::string>> awkward = {
      {"", "", "", "", "", ""},
      {"_", "___", "_ _", std::string(29, '_'), std::string(40, '_'), "__x__"},
      std::vector<std::string>(6, std::string(255, 'A')),
      {std::string(254, 'b') + "c", std::string(30, '_') + "z", std::string(255, '_'), "", "", ""},
  };
  for (const auto& run : everyLetter()) awkward.push_back(run);
  for (const auto& identity : awkward) {
    const fs::path saved = savedWith(folder.path, identity);
    EXPECT_EQ(roundTrip(folder.path, saved), "") << identity[0];
    ++sheets;
  }
  // Every high letter reached a sheet.
  std::string seen;
  for (const auto& run : everyLetter()) seen += readFile(savedWith(folder.path, run));
  for (int byte = 128; byte < 256; ++byte)
    EXPECT_NE(seen.find(static_cast<char>(byte)), std::string::npos) << byte;
  std::cout << sheets << " sheets read back and written again, all identical\n";
}

// A damaged file: one line naming the file and the place, nothing on standard output and no
// file written, whatever --output and --export asked for.
TEST(View, ADamagedFileIsOneLineAndNothingWritten) {
  TempFolder folder;
  std::string sheet = readFile(fullRuns() / "typical.sheet.txt");
  sheet.replace(sheet.find("Str. 4 "), 7, "Str. x ");
  std::ofstream(folder.path / "char1.txt", std::ios::binary) << sheet;
  std::ofstream(folder.path / "bad.json", std::ios::binary)
      << "{\"format\":\"nocturne-character\",";
  fs::create_directory(folder.path / "folder");
  struct Case {
    std::string file;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"char1.txt", "nocturne: char1.txt: line 7: a rating is not a number\n"},
      {"bad.json", "nocturne: bad.json: byte 31: the text ends inside an object\n"},
      {"folder", "nocturne: folder: it is a folder, not a file\n"},
      {"missing.txt", "nocturne: missing.txt: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    const auto run = runProgram("", folder.path,
                                {"--view", c.file, "--output", "out", "--export", "json:x.json"});
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_EQ(run.errors, c.error);
    EXPECT_EQ(run.transcript, "") << c.file;
    EXPECT_FALSE(fs::exists(folder.path / "out")) << c.file;
    EXPECT_FALSE(fs::exists(folder.path / "x.json")) << c.file;
  }
  const auto piped = runProgram(sheet, folder.path, {"--view", "-"});
  EXPECT_EQ(piped.errors, "nocturne: standard input: line 7: a rating is not a number\n");
  if (::geteuid() != 0) {  // root reads a file whatever its mode
    std::ofstream(folder.path / "locked.txt") << "x";
    ::chmod((folder.path / "locked.txt").c_str(), 0);
    EXPECT_EQ(runProgram("", folder.path, {"--view", "locked.txt"}).errors,
              "nocturne: locked.txt: Permission denied\n");
  }
}

// Read characters go where made ones go: char1, char2... in --output, every --export, the
// text format by default on standard output; JSON keeps its seeds, a sheet has none.
TEST(View, WritesWhatItReadAsTheBatchWouldHave) {
  TempFolder folder;
  const auto batch =
      runProgram("", folder.path, {"--random", "--seed", "5", "--count", "3", "--format", "json"});
  std::ofstream(folder.path / "three.json", std::ios::binary) << batch.transcript;
  const auto run = runProgram("", folder.path,
                              {"--view", "three.json", "--output", "sheets", "--format", "markdown",
                               "--export", "sheet:all.txt", "--export", "json:again.json"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(readFile(folder.path / "again.json"), batch.transcript);
  const auto sheets =
      runProgram("", folder.path, {"--random", "--seed", "5", "--count", "3", "--format", "sheet"});
  EXPECT_EQ(readFile(folder.path / "all.txt"), sheets.transcript);
  EXPECT_NE(readFile(folder.path / "sheets" / "char3.md").find("| Seed | "), std::string::npos);
  EXPECT_FALSE(fs::exists(folder.path / "sheets" / "char4.md"));

  const auto text = runProgram("", folder.path, {"--view", "all.txt"});
  EXPECT_EQ(text.transcript,
            runProgram("", folder.path, {"--random", "--seed", "5", "--count", "3"}).transcript);
  const auto fromSheet = runProgram("", folder.path, {"--view", "all.txt", "--format", "markdown"});
  EXPECT_EQ(fromSheet.transcript.find("| Seed |"), std::string::npos);
  // An existing file is refused before anything is written.
  const auto again = runProgram(
      "", folder.path, {"--view", "three.json", "--output", "sheets", "--format", "markdown"});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.errors.find("exists (--force replaces it)"), std::string::npos);
}

}  // namespace
}  // namespace nocturne
