// Saving the sheet from the built program: where the file lands, and how a failed save ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "support/run_program.h"

namespace nocturne {
namespace {

using testing::readFile;
using testing::runProgram;
using testing::TempFolder;
namespace fs = std::filesystem;

// Empty replies (and key presses) for every question of each step, Y at each confirmation,
// the two key waits of the sheet, then the save replies.
std::string replies(const std::string& folderReply, const std::string& nameReply) {
  // Identity, sex and clan, Nature and Demeanor, Disciplines, Attributes, Abilities with
  // their three summary pages, Backgrounds, Road and Virtues.
  constexpr std::array<int, 8> kRepliesPerStep = {6, 2, 2, 3, 18, 33, 5, 8};
  std::string text;
  for (int count : kRepliesPerStep) text += std::string(count, '\n') + "Y\n";
  return text + "\n\nY\n" + folderReply + "\n" + nameReply + "\n";
}

TEST(SaveFromTheProgram, TheNameReplyIsAUtf8FileNameInTheWorkingFolder) {
  TempFolder folder;
  const auto run = runProgram(replies("", "n\xC3\xA4me"), folder.path);
  EXPECT_EQ(run.status, 0);
  const std::string sheet = readFile(folder.path / "n\xC3\xA4me.txt");
  EXPECT_EQ(sheet.size(), 3280u);
  EXPECT_EQ(
      sheet.substr(sheet.size() - 82),
      "\\------------------------------------------------------------------------------/\r\n");
}

// As the Tab key at the end of the reply: blanks to the next multiple of 8, on the screen and
// in the file, which keeps its 80 columns.
TEST(SaveFromTheProgram, ATabInAReplyIsBlanksAsTheTabKeyMakes) {
  TempFolder tab, blanks;
  const auto withTab = runProgram("Lu\tcien" + replies("", ""), tab.path);
  const auto withBlanks = runProgram("Lu      cien" + replies("", ""), blanks.path);
  EXPECT_EQ(withTab.status, 0);
  EXPECT_EQ(withTab.transcript, withBlanks.transcript);
  const std::string name = "char1.txt";
  const std::string sheet = readFile(tab.path / name);
  EXPECT_EQ(sheet.size(), 3280u);
  EXPECT_EQ(sheet, readFile(blanks.path / name));
  EXPECT_NE(sheet.find("| Name: Lu      cien "), std::string::npos);
}

// An empty folder reply saves on the home's Desktop when it has one, else in the working folder
// (the program's home is the test's folder).
TEST(SaveFromTheProgram, TheDefaultFolderIsTheDesktopOfTheHomeIfItExists) {
  for (const bool desktop : {true, false}) {
    TempFolder folder;
    if (desktop) fs::create_directory(folder.path / "Desktop");
    const auto run = runProgram(replies("", ""), folder.path);
    EXPECT_EQ(run.status, 0);
    const fs::path saved = (desktop ? folder.path / "Desktop" : folder.path) / "char1.txt";
    EXPECT_EQ(readFile(saved).size(), 3280u) << saved;
    EXPECT_EQ(fs::exists(folder.path / "char1.txt"), !desktop);
  }
}

TEST(SaveFromTheProgram, AFolderThatDoesNotExistEndsWithStatusOneAndNoFile) {
  TempFolder folder;
  const auto run = runProgram(replies("missing/", ""), folder.path);
  EXPECT_EQ(run.status, 1);
  const std::string report = "\nPath not found in module NOCTURNE at address 0002:0112\n";
  ASSERT_GE(run.transcript.size(), report.size());
  EXPECT_EQ(run.transcript.substr(run.transcript.size() - report.size()), report);
  EXPECT_TRUE(fs::is_empty(folder.path));
}

TEST(SaveFromTheProgram, AFullDiskEndsWithStatusOne) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  TempFolder folder;
  fs::create_symlink("/dev/full", folder.path / "char1.txt");
  const auto run = runProgram(replies("", ""), folder.path);
  EXPECT_EQ(run.status, 1);
  const std::string report = "\nDisk full in module NOCTURNE at address 0002:01C6\n";
  ASSERT_GE(run.transcript.size(), report.size());
  EXPECT_EQ(run.transcript.substr(run.transcript.size() - report.size()), report);
}

}  // namespace
}  // namespace nocturne
