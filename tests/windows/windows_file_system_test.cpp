// Saving the sheet into real files through the Windows file system (under wine in CI).
#include "windows/windows_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "console/file_error.h"
#include "console/program_exit.h"
#include "sheet/filled_character.h"
#include "sheet/save_sheet.h"
#include "support/harness.h"
#include "support/save_dialogue.h"
#include "windows/wide_text.h"

namespace nocturne::testing {
namespace {

namespace fs = std::filesystem;

// A fresh folder of the test's own, removed afterwards; reply() names it as a folder reply.
struct Folder {
  Folder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path = fs::temp_directory_path() / (std::string("nocturne-") + info->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  std::string reply() const { return narrow(path.wstring()) + "\\"; }
  fs::path path;
};

// The real file system, but the second write (the second phase's) fails for want of space.
class FullAfterTheFirstPhase : public WindowsFileSystem {
 public:
  int write(Handle handle, std::string_view bytes) override {
    return ++writes_ == 2 ? ENOSPC : WindowsFileSystem::write(handle, bytes);
  }

 private:
  int writes_ = 0;
};

// Runs the save dialogue; the exit status if it ended the program, and the transcript.
template <typename Files = WindowsFileSystem>
std::optional<int> save(std::initializer_list<std::string_view> replies, std::string& transcript) {
  Harness<> h;
  Files files;
  const std::optional<int> status = save(h, filledCharacter(), replies, files);
  transcript = transcriptOf(h);
  return status;
}

std::size_t filesIn(const fs::path& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
  return n;
}

TEST(WindowsFileSystem, WritesTheGoldenSheetAndReplacesAnOlderFileWhole) {
  Folder folder;
  std::ofstream(folder.path / "lucien.txt", std::ios::binary) << std::string(5000, 'x');
  std::string transcript;
  EXPECT_EQ(save({"Y", folder.reply(), "lucien"}, transcript), std::nullopt);
  EXPECT_EQ(readFile(folder.path / "lucien.txt"), goldenSheet());
  EXPECT_EQ(filesIn(folder.path), 1u);  // no temporary file left beside it
}

// A save that fails, however far it got, leaves an older file as it was and nothing beside it.
TEST(WindowsFileSystem, AFailedSaveLeavesTheOlderFileAsItWas) {
  Folder folder;
  const std::string older(5000, 'x');
  std::ofstream(folder.path / "char1.txt", std::ios::binary) << older;
  std::string transcript;
  EXPECT_EQ(save<FullAfterTheFirstPhase>({"Y", folder.reply(), ""}, transcript), 1);
  EXPECT_NE(transcript.find("\nDisk full in module NOCTURNE at address 0002:01C6\n"),
            std::string::npos);
  EXPECT_EQ(readFile(folder.path / "char1.txt"), older);
  EXPECT_EQ(filesIn(folder.path), 1u);

  fs::permissions(folder.path / "char1.txt", fs::perms::owner_read);  // read-only
  EXPECT_EQ(save({"Y", folder.reply(), ""}, transcript), 1);
  EXPECT_NE(transcript.find("\nPath/File access error in module NOCTURNE at address 0002:0112\n"),
            std::string::npos);
  EXPECT_EQ(readFile(folder.path / "char1.txt"), older);
  EXPECT_EQ(filesIn(folder.path), 1u);
  fs::permissions(folder.path / "char1.txt", fs::perms::owner_all);
}

// A folder and a name with letters beyond ASCII, typed in code page 437, reach the file system
// as those letters (not as their UTF-8 bytes read as ANSI).
TEST(WindowsFileSystem, NamesBeyondAsciiAreTheLettersTyped) {
  Folder folder;
  fs::create_directory(folder.path / L"Sch\u00F6n");
  std::string transcript;
  EXPECT_EQ(save({"Y", folder.reply() + "Sch\x94n\\", "Ana\x8Bs"}, transcript), std::nullopt);
  EXPECT_EQ(readFile(folder.path / L"Sch\u00F6n" / L"Ana\u00EFs.txt"), goldenSheet());
}

TEST(WindowsFileSystem, FailuresEndWithTheMessageOfTheirCause) {
  Folder folder;
  fs::create_directory(folder.path / "char1.txt");
  struct Case {
    std::string folderReply, nameReply;
    const char* report;
  };
  for (const Case& c : {
           Case{folder.reply() + "missing\\", "",
                "\nPath not found in module NOCTURNE at address 0002:0112\n"},
           Case{folder.reply(), "",
                "\nPath/File access error in module NOCTURNE at address 0002:0112\n"},
           Case{folder.reply(), "a<b", "\nBad file name in module NOCTURNE at address 0002:0112\n"},
       }) {
    std::string transcript;
    EXPECT_EQ(save({"Y", c.folderReply, c.nameReply}, transcript), 1) << c.report;
    EXPECT_NE(transcript.find(c.report), std::string::npos) << transcript;
  }
  EXPECT_FALSE(fs::exists(folder.path / "missing"));
}

// --output's and --export's files: kept or replaced as the policy says, long names too, nothing
// left beside them.
TEST(WindowsFileSystem, WholeFilesAreKeptOrReplacedAsThePolicySays) {
  Folder folder;
  for (const std::size_t length : {8u, 250u}) {
    const std::string path = narrow((folder.path / std::string(length, 'n')).wstring());
    EXPECT_EQ(writeWholeFile(path, "first", WritePolicy::keepExisting), 0);
    EXPECT_EQ(writeWholeFile(path, "second", WritePolicy::keepExisting), EEXIST);
    EXPECT_EQ(readFile(*widen(path)), "first");
    EXPECT_EQ(writeWholeFile(path, "second", WritePolicy::replace), 0);
    EXPECT_EQ(readFile(*widen(path)), "second");
  }
  EXPECT_EQ(writeWholeFile(folder.reply(), "x", WritePolicy::replace), EISDIR);
  // A device's name is written to only when asked to replace.
  const std::string device = narrow((folder.path / "aux.txt").wstring());
  EXPECT_EQ(writeWholeFile(device, "x", WritePolicy::keepExisting), kDeviceName);
  EXPECT_EQ(writeWholeFile(narrow((folder.path / "NUL").wstring()), "x", WritePolicy::replace), 0);
  EXPECT_EQ(filesIn(folder.path), 2u);
}

TEST(WindowsFileSystem, ErrorCodesBecomeTheErrnoOfTheirMessage) {
  EXPECT_EQ(errnoFor(ERROR_PATH_NOT_FOUND), ENOENT);
  EXPECT_EQ(errnoFor(ERROR_FILE_NOT_FOUND), ENOENT);
  EXPECT_EQ(errnoFor(ERROR_ACCESS_DENIED), EACCES);
  EXPECT_EQ(errnoFor(ERROR_SHARING_VIOLATION), EBUSY);
  EXPECT_EQ(errnoFor(ERROR_WRITE_PROTECT), EROFS);
  EXPECT_EQ(errnoFor(ERROR_TOO_MANY_OPEN_FILES), EMFILE);
  EXPECT_EQ(errnoFor(ERROR_INVALID_NAME), EINVAL);
  EXPECT_EQ(errnoFor(ERROR_FILENAME_EXCED_RANGE), ENAMETOOLONG);
  EXPECT_EQ(errnoFor(ERROR_DISK_FULL), ENOSPC);
  EXPECT_EQ(errnoFor(ERROR_HANDLE_DISK_FULL), ENOSPC);
  EXPECT_EQ(errnoFor(ERROR_INVALID_DRIVE), ENODEV);
  EXPECT_EQ(errnoFor(ERROR_GEN_FAILURE), EIO);
  EXPECT_EQ(fileErrorMessage(errnoFor(ERROR_NOT_READY)), "Disk not ready");
  EXPECT_EQ(fileErrorMessage(errnoFor(ERROR_UNRECOGNIZED_MEDIA)), "Disk-media error");
}

// An empty folder reply saves on the Desktop when it exists, else in the current folder.
TEST(WindowsFileSystem, TheDefaultFolderIsTheDesktopIfItExists) {
  Folder folder;
  const fs::path desktop = folder.path / L"Skrivebord \u00F8";
  EXPECT_EQ(defaultFolderFrom(desktop.wstring()), "");
  fs::create_directory(desktop);
  EXPECT_EQ(defaultFolderFrom(desktop.wstring()), narrow(desktop.wstring()) + "\\");
  EXPECT_EQ(defaultFolderFrom(L""), "");
  std::ofstream(folder.path / "file") << "x";
  EXPECT_EQ(defaultFolderFrom((folder.path / "file").wstring()), "");
  // The real known folder: wine's, in CI, which exists.
  const std::string known = WindowsFileSystem().defaultFolder();
  ASSERT_FALSE(known.empty());
  EXPECT_EQ(known.back(), '\\');
  EXPECT_TRUE(fs::is_directory(*widen(known)));
}

}  // namespace
}  // namespace nocturne::testing
