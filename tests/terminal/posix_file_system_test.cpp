// Saving the sheet into real files through the POSIX file system.
#include "terminal/posix_file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "console/program_exit.h"
#include "sheet/filled_character.h"
#include "sheet/save_sheet.h"
#include "support/harness.h"
#include "support/run_program.h"

namespace nocturne::testing {
namespace {

namespace fs = std::filesystem;

std::string goldenSheet() {
  return readFile(fs::path(NOCTURNE_TEST_DATA) / "sheet/filled_character.txt");
}

// Runs the save dialogue with the given replies; the exit status if it ended the program.
std::optional<int> save(Harness<>& h, const Character& c,
                        std::initializer_list<std::string_view> replies, SheetFileSystem& files) {
  h.input.add(replies);
  try {
    saveSheet(h.console, c, files);
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
  return std::nullopt;
}

std::string transcriptOf(Harness<>& h) {
  h.console.present();
  return h.transcript;
}

// A folder of its own for each test, removed afterwards, named as a folder reply.
struct Folder : TempFolder {
  std::string reply() const { return path.string() + "/"; }
};

TEST(SaveSheetFiles, WritesTheGoldenSheetAndReplacesAnOlderFileWhole) {
  Folder folder;
  const fs::path path = folder.path / "lucien.txt";
  std::ofstream(path, std::ios::binary) << std::string(5000, 'x');
  Harness<> h;
  PosixFileSystem files;
  EXPECT_EQ(save(h, filledCharacter(), {"Y", folder.reply(), "lucien"}, files), std::nullopt);
  EXPECT_EQ(readFile(path), goldenSheet());
}

// Removes the file between the two phases, as another program might.
class RemovingBeforeAppend : public PosixFileSystem {
 public:
  Opened openForAppending(const std::string& path) override {
    fs::remove(path);
    return PosixFileSystem::openForAppending(path);
  }
};

TEST(SaveSheetFiles, AFileRemovedBetweenThePhasesIsCreatedAgainForTheRest) {
  Folder folder;
  Harness<> h;
  RemovingBeforeAppend files;
  EXPECT_EQ(save(h, filledCharacter(), {"Y", folder.reply(), ""}, files), std::nullopt);
  EXPECT_EQ(readFile(folder.path / "char1.txt"), goldenSheet().substr(18 * 82));
}

TEST(SaveSheetFiles, AFolderThatDoesNotExistCreatesNothing) {
  Folder folder;
  Harness<> h;
  PosixFileSystem files;
  EXPECT_EQ(save(h, filledCharacter(), {"Y", folder.reply() + "missing/", ""}, files), 1);
  EXPECT_NE(transcriptOf(h).find("\nPath not found in module NOCTURNE at address 0002:0112\n"),
            std::string::npos);
  EXPECT_TRUE(fs::is_empty(folder.path));
}

TEST(SaveSheetFiles, ANameThatIsAFolderIsAnAccessError) {
  Folder folder;
  fs::create_directory(folder.path / "char1.txt");
  Harness<> h;
  PosixFileSystem files;
  EXPECT_EQ(save(h, filledCharacter(), {"Y", folder.reply(), ""}, files), 1);
  EXPECT_NE(
      transcriptOf(h).find("\nPath/File access error in module NOCTURNE at address 0002:0112\n"),
      std::string::npos);
}

TEST(SaveSheetFiles, AFullDiskIsReportedWhenWriting) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  Folder folder;
  fs::create_symlink("/dev/full", folder.path / "char1.txt");
  Harness<> h;
  PosixFileSystem files;
  EXPECT_EQ(save(h, filledCharacter(), {"Y", folder.reply(), ""}, files), 1);
  EXPECT_NE(transcriptOf(h).find("\nDisk full in module NOCTURNE at address 0002:01C6\n"),
            std::string::npos);
}

}  // namespace
}  // namespace nocturne::testing
