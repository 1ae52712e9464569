// Saving the sheet into real files through the POSIX file system.
#include "terminal/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "console/program_exit.h"
#include "sheet/filled_character.h"
#include "sheet/save_sheet.h"
#include "support/harness.h"
#include "support/read_to_end.h"
#include "support/run_program.h"
#include "support/save_dialogue.h"

namespace nocturne::testing {
namespace {

namespace fs = std::filesystem;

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

// Another program removes the file, or writes one of its own there, between the two phases.
class ChangingBeforeAppend : public PosixFileSystem {
 public:
  explicit ChangingBeforeAppend(bool remove) : remove_(remove) {}
  Opened openForAppending(const std::string& path) override {
    if (remove_)
      fs::remove(path);
    else
      std::ofstream(path, std::ios::binary) << "theirs";
    return PosixFileSystem::openForAppending(path);
  }

 private:
  bool remove_;
};

std::ptrdiff_t entriesIn(const fs::path& folder) {
  return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

TEST(SaveSheetFiles, AFileChangedBetweenThePhasesIsStillReplacedWhole) {
  for (const bool remove : {true, false}) {
    Folder folder;
    std::ofstream(folder.path / "char1.txt", std::ios::binary) << "older";
    Harness<> h;
    ChangingBeforeAppend files(remove);
    EXPECT_EQ(save(h, filledCharacter(), {"Y", folder.reply(), ""}, files), std::nullopt);
    EXPECT_EQ(readFile(folder.path / "char1.txt"), goldenSheet());
    EXPECT_EQ(entriesIn(folder.path), 1);
  }
}

// A link to a regular file: the file it names gets the sheet, the link stays. The file keeps
// its mode; a new one gets what the umask leaves of 0666.
TEST(SaveSheetFiles, ALinkedFileIsReplacedAndModesAreKept) {
  Folder folder;
  const fs::path real = folder.path / "real.txt", link = folder.path / "char1.txt";
  std::ofstream(real, std::ios::binary) << "older";
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(real, mode);
  fs::create_symlink(real, link);
  Harness<> h;
  PosixFileSystem files;
  EXPECT_EQ(save(h, filledCharacter(), {"Y", folder.reply(), ""}, files), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readFile(real), goldenSheet());
  EXPECT_EQ(fs::status(real).permissions(), mode);

  const mode_t mask = ::umask(027);
  Harness<> again;
  EXPECT_EQ(save(again, filledCharacter(), {"Y", folder.reply(), "new"}, files), std::nullopt);
  ::umask(mask);
  EXPECT_EQ(fs::status(folder.path / "new.txt").permissions(), mode);
  EXPECT_EQ(entriesIn(folder.path), 3);
}

// A reader that takes the pipe's bytes until their end gets the whole sheet: both phases go
// through one descriptor, so the end comes once.
TEST(SaveSheetFiles, APipesReaderGetsTheWholeSheet) {
  Folder folder;
  const fs::path pipe = folder.path / "char1.txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const pid_t reader = ::fork();
  if (reader == 0) {
    ::close(ends[0]);
    const std::string got = readToEnd(::open(pipe.c_str(), O_RDONLY));
    ::_exit(::write(ends[1], got.data(), got.size()) == static_cast<ssize_t>(got.size()) ? 0 : 1);
  }
  ::close(ends[1]);
  // Until the reader has the pipe open, the save finds nobody there and says so.
  std::optional<int> status = 1;
  for (int tries = 0; tries < 500 && status; ++tries) {
    Harness<> h;
    PosixFileSystem files;
    status = save(h, filledCharacter(), {"Y", folder.reply(), ""}, files);
    if (status) ::usleep(10000);
  }
  EXPECT_EQ(status, std::nullopt);
  EXPECT_EQ(readToEnd(ends[0]), goldenSheet());
  ::close(ends[0]);
  ::waitpid(reader, nullptr, 0);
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

// Links that lead round in a circle: the path cannot be followed to a file.
TEST(SaveSheetFiles, ALinkLoopIsAPathNotFound) {
  Folder folder;
  fs::create_symlink("char1.txt", folder.path / "char1.txt");
  Harness<> h;
  PosixFileSystem files;
  EXPECT_EQ(save(h, filledCharacter(), {"Y", folder.reply(), ""}, files), 1);
  EXPECT_NE(transcriptOf(h).find("\nPath not found in module NOCTURNE at address 0002:0112\n"),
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
