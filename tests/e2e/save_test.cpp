// Saving the sheet from the built program: where the file lands, and how a failed save ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/dialogue_keys.h"
#include "support/read_to_end.h"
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
  std::string text;
  for (int count : testing::kRepliesPerStep) text += std::string(count, '\n') + "Y\n";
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

// "~" is the home (the test's folder), a folder named without its final "/" is that folder, and
// redirected a bare Enter at the name keeps replacing char1.txt, which scripts may rely on.
TEST(SaveFromTheProgram, TheFolderReplyIsReadAsTheUserMeansIt) {
  TempFolder folder;
  fs::create_directories(folder.path / "chars" / "old");
  std::ofstream(folder.path / "chars" / "char1.txt") << "older";
  const std::pair<std::string, fs::path> cases[] = {
      {"~", folder.path / "char1.txt"},
      {"~/chars", folder.path / "chars" / "char1.txt"},
      {"chars/old", folder.path / "chars" / "old" / "char1.txt"},
      {folder.path.string() + "/chars/old/", folder.path / "chars" / "old" / "char1.txt"},
      {"chars/o", folder.path / "chars" / "ochar1.txt"},
  };
  for (const auto& [reply, saved] : cases) {
    const auto run = runProgram(replies(reply, ""), folder.path);
    EXPECT_EQ(run.status, 0) << reply;
    EXPECT_EQ(readFile(saved).size(), 3280u) << reply;
    EXPECT_EQ(run.errors, "") << reply;
  }
  EXPECT_FALSE(fs::exists(folder.path / "chars" / "char2.txt"));
}

// Under a Latin-1 locale the path is written in Latin-1: the name typed reaches an existing
// folder of Latin-1 name, and the file's name is the Latin-1 bytes of what was typed.
TEST(SaveFromTheProgram, ThePathIsInTheLocalesCharacterSet) {
  TempFolder folder;
  // UTF-8 locales write UTF-8, as before.
  const auto utf8 = runProgram(replies("", "Zo\xC3\xAB"), folder.path, {}, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(utf8.status, 0);
  EXPECT_EQ(readFile(folder.path / "Zo\xC3\xAB.txt").size(), 3280u);
#ifdef NOCTURNE_STATIC_PROGRAM
  GTEST_SKIP() << "the static program takes a Latin-1 locale's set as ASCII";
#endif
  const locale_t latin1 = ::newlocale(LC_CTYPE_MASK, "fr_FR.ISO-8859-1", nullptr);
  if (latin1 == nullptr) GTEST_SKIP() << "no fr_FR.ISO-8859-1 locale (.ci/run makes it)";
  ::freelocale(latin1);
  fs::create_directory(folder.path / "caf\xE9");
  const auto run = runProgram(replies("caf\xC3\xA9", "Zo\xC3\xAB"), folder.path, {},
                              {"LC_ALL=fr_FR.ISO-8859-1"});
  EXPECT_EQ(run.status, 0) << run.transcript.substr(run.transcript.size() - 200);
  EXPECT_EQ(readFile(folder.path / "caf\xE9" / "Zo\xEB.txt").size(), 3280u);
  // A character that Latin-1 lacks names no file there.
  const auto bad =
      runProgram(replies("", "\xE2\x95\xAC"), folder.path, {}, {"LC_ALL=fr_FR.ISO-8859-1"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_TRUE(
      bad.transcript.ends_with("\nBad file name in module NOCTURNE at address 0002:0112\n"));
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

// A file size limit below the sheet's size (ulimit -f): the write that passes it fails instead
// of killing the program, and is reported as a full disk; the older file stays as it was.
TEST(SaveFromTheProgram, AFileSizeLimitIsAFullDiskAndLeavesTheOlderFile) {
  TempFolder folder;
  const fs::path file = folder.path / "char1.txt";
  std::ofstream(file, std::ios::binary) << "older";
  const fs::path input = folder.path / ".replies";
  std::ofstream(input, std::ios::binary) << replies(folder.path.string() + "/", "");
  int output[2];
  ASSERT_EQ(::pipe(output), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The limit counts for the program's own writes to files; its transcript goes to a pipe.
    const rlimit limit{2000, 2000};
    const int in = ::open(input.c_str(), O_RDONLY);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || in < 0 || ::chdir(folder.path.c_str()) != 0)
      ::_exit(120);
    ::signal(SIGXFSZ, SIG_DFL);  // as a shell leaves it
    ::dup2(in, 0), ::dup2(output[1], 1);
    ::close(output[0]), ::close(output[1]);
    ::execl(NOCTURNE_BINARY, NOCTURNE_BINARY, static_cast<char*>(nullptr));
    ::_exit(121);
  }
  ::close(output[1]);
  const std::string transcript = testing::readToEnd(output[0]);
  ::close(output[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(transcript.ends_with("\nDisk full in module NOCTURNE at address 0002:01C6\n"))
      << transcript.substr(transcript.size() > 300 ? transcript.size() - 300 : 0);
  EXPECT_EQ(readFile(file), "older");
  fs::remove(input);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace nocturne
