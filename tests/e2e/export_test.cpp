// Every format of the golden runs: exported after the dialogue, and from --random for the
// all-Enter run, which it stands for. The sheet is the saved file itself, the text that file
// read as code page 437 without its CRs, Markdown and JSON the files checked against the sheet.
#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <string>

#include "support/full_runs.h"
#include "support/golden.h"
#include "support/run_program.h"

namespace nocturne {
namespace {

using testing::fullRuns;

using testing::matchesGolden;
using testing::readFile;
using testing::runProgram;
using testing::TempFolder;

// The bytes from code page 437 to UTF-8 through the C library's converter, CRs dropped.
std::string throughIconv(const std::string& cp437) {
  iconv_t converter = ::iconv_open("UTF-8", "CP437");
  if (converter == reinterpret_cast<iconv_t>(-1)) return "no CP437 converter";
  std::string in = cp437, out(cp437.size() * 4, '\0');
  char* from = in.data();
  char* to = out.data();
  std::size_t left = in.size(), room = out.size();
  const std::size_t done = ::iconv(converter, &from, &left, &to, &room);
  ::iconv_close(converter);
  if (done == static_cast<std::size_t>(-1)) return "not convertible";
  out.resize(out.size() - room);
  std::erase(out, '\r');
  return out;
}

class GoldenRun : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenRun, ExportsEveryFormat) {
  const std::string name = GetParam();
  TempFolder folder;
  const auto run = runProgram(readFile(fullRuns() / (name + ".replies")), folder.path,
                              {"--export", "sheet:out.sheet", "--export=text:out.text", "--export",
                               "markdown:out.md", "--export", "json:out.json"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  const std::string sheet = readFile(fullRuns() / (name + ".sheet.txt"));
  EXPECT_EQ(readFile(folder.path / "out.sheet"), sheet);
  EXPECT_EQ(readFile(folder.path / "out.text"), throughIconv(sheet));
  EXPECT_TRUE(matchesGolden(readFile(folder.path / "out.md"), fullRuns() / (name + ".md")));
  EXPECT_TRUE(matchesGolden(readFile(folder.path / "out.json"), fullRuns() / (name + ".json")));
}

INSTANTIATE_TEST_SUITE_P(Runs, GoldenRun, ::testing::Values("typical", "all_enter", "malkavian"),
                         [](const auto& info) { return std::string(info.param); });

TEST(RandomFormats, AreTheAllEnterRunsExports) {
  TempFolder folder;
  const std::string sheet = readFile(fullRuns() / "all_enter.sheet.txt");
  const std::pair<const char*, std::string> expected[] = {
      {"sheet", sheet},
      {"text", throughIconv(sheet)},
      {"markdown", readFile(fullRuns() / "all_enter.md")},
      {"json", readFile(fullRuns() / "all_enter.json")},
  };
  for (const auto& [format, bytes] : expected) {
    const auto run = runProgram("", folder.path, {"--random", "--seed=327680", "--format", format});
    EXPECT_EQ(run.status, 0) << format;
    EXPECT_EQ(run.transcript, bytes) << format;
  }
}

}  // namespace
}  // namespace nocturne
