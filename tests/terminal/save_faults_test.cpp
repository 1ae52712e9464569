// Saving against faults of a real file system: every one of the six file operations of a save
// fails in turn, with each cause of failure, over real files and descriptors; and places where
// the file may not be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/program_exit.h"
#include "sheet/filled_character.h"
#include "sheet/save_sheet.h"
#include "sheet/sheet_file_system.h"
#include "support/harness.h"
#include "terminal/posix_file_system.h"

namespace nocturne::testing {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

const std::string& goldenSheet() {
  static const std::string sheet =
      contentOf(fs::path(NOCTURNE_TEST_DATA) / "sheet/filled_character.txt");
  return sheet;
}

std::size_t openDescriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

struct Folder {
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "nocturne-faults-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    fs::permissions(path, fs::perms::owner_all, ignored);
    fs::remove_all(path, ignored);
  }
  std::string reply() const { return path.string() + "/"; }
  fs::path path;
};

// The real file system, except that its step-th operation (counted from 0 over the whole save)
// fails with the given errno: an open fails before opening; a write writes the first half of
// its bytes for real, then fails; a close closes for real, then reports the failure.
class FaultyFileSystem : public SheetFileSystem {
 public:
  FaultyFileSystem(int step, int error) : step_(step), error_(error) {}

  Opened openForWriting(const std::string& path) override {
    if (failsNow()) return {-1, error_};
    return real_.openForWriting(path);
  }
  Opened openForAppending(const std::string& path) override {
    if (failsNow()) return {-1, error_};
    return real_.openForAppending(path);
  }
  int write(Handle handle, std::string_view bytes) override {
    if (!failsNow()) return real_.write(handle, bytes);
    real_.write(handle, bytes.substr(0, bytes.size() / 2));
    return error_;
  }
  int close(Handle handle) override {
    const int error = real_.close(handle);
    return failsNow() ? error_ : error;
  }

 private:
  bool failsNow() { return steps_++ == step_; }
  PosixFileSystem real_;
  int step_;
  int error_;
  int steps_ = 0;
};

// Runs the save dialogue: Y, the folder and the default name. The exit status if it ended the
// program, and the transcript.
std::optional<int> save(SheetFileSystem& files, const std::string& folderReply,
                        std::string& transcript) {
  Harness<> h{"Y", folderReply, ""};
  std::optional<int> status;
  try {
    saveSheet(h.console, filledCharacter(), files);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  h.console.present();
  transcript = h.transcript;
  return status;
}

struct Step {
  const char* operation;
  const char* site;
  // The bytes of the sheet in the file afterwards; nothing: no file at all.
  std::optional<std::size_t> kept;
};

TEST(SaveFaults, EveryOperationFailsWithEachCauseKeepingWhatWasWritten) {
  const std::size_t firstPhase = 18 * 82, secondPhase = 22 * 82;
  const std::vector<Step> steps = {
      {"open for writing", "0002:0112", std::nullopt},
      {"first write", "0002:01C6", firstPhase / 2},
      {"first close", "0002:0224", firstPhase},
      {"open for appending", "0002:0168", firstPhase},
      {"second write", "0002:01C6", firstPhase + secondPhase / 2},
      {"second close", "0002:0224", firstPhase + secondPhase},
  };
  const std::vector<std::pair<int, std::string>> causes = {
      {ENOENT, "Path not found"},      {EACCES, "Path/File access error"},
      {EROFS, "Permission denied"},    {EMFILE, "Too many files"},
      {ENAMETOOLONG, "Bad file name"}, {ENOSPC, "Disk full"},
      {ENOMEDIUM, "Disk not ready"},   {EMEDIUMTYPE, "Disk-media error"},
      {ENXIO, "Device unavailable"},   {EIO, "Device I/O error"},
  };
  ASSERT_EQ(goldenSheet().size(), firstPhase + secondPhase);
  for (std::size_t s = 0; s < steps.size(); ++s) {
    for (const auto& [error, message] : causes) {
      SCOPED_TRACE(std::string(steps[s].operation) + " fails: " + message);
      Folder folder;
      FaultyFileSystem files(static_cast<int>(s), error);
      const std::size_t descriptors = openDescriptors();
      std::string transcript;
      EXPECT_EQ(save(files, folder.reply(), transcript), 1);
      EXPECT_EQ(openDescriptors(), descriptors) << "a file was left open";
      const std::string report =
          "\n\n" + message + " in module NOCTURNE at address " + steps[s].site + "\n";
      EXPECT_TRUE(transcript.ends_with(report)) << transcript;
      const fs::path file = folder.path / "char1.txt";
      if (!steps[s].kept) {
        EXPECT_FALSE(fs::exists(file));
      } else {
        EXPECT_EQ(contentOf(file), goldenSheet().substr(0, *steps[s].kept));
      }
    }
  }
}

enum class As { thisUser, unprivileged };

// In a child, as an unprivileged user if asked (the tests may run as root, who may write
// anywhere): saves into the folder and returns the transcript through a pipe. A save that
// blocks is ended by an alarm, so the transcript then lacks its status line.
std::string saveInChild(const std::string& folderReply, As as) {
  int ends[2];
  if (::pipe(ends) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ends[0]);
    ::alarm(10);
    if (as == As::unprivileged && ::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      if (nobody == nullptr || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
        ::_exit(2);
    }
    PosixFileSystem files;
    std::string transcript;
    const std::optional<int> status = save(files, folderReply, transcript);
    transcript += "status " + (status ? std::to_string(*status) : std::string("none"));
    const bool written = ::write(ends[1], transcript.data(), transcript.size()) ==
                         static_cast<ssize_t>(transcript.size());
    ::_exit(written ? 0 : 3);
  }
  ::close(ends[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<std::size_t>(n));
  ::close(ends[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return out;
}

TEST(SaveFaults, ReadOnlyPlacesAreAccessErrorsAndStayUntouched) {
  const std::string report =
      "\n\nPath/File access error in module NOCTURNE at address 0002:0112\nstatus 1";
  {
    SCOPED_TRACE("a folder without write permission");
    Folder folder;
    fs::permissions(folder.path, fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    EXPECT_TRUE(saveInChild(folder.reply(), As::unprivileged).ends_with(report));
    EXPECT_FALSE(fs::exists(folder.path / "char1.txt"));
  }
  {
    SCOPED_TRACE("a read-only file");
    Folder folder;
    fs::permissions(folder.path, fs::perms::all);
    const fs::path file = folder.path / "char1.txt";
    std::ofstream(file, std::ios::binary) << "kept";
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(saveInChild(folder.reply(), As::unprivileged).ends_with(report));
    EXPECT_EQ(contentOf(file), "kept");
  }
}

TEST(SaveFaults, APipeThatNobodyReadsIsReportedInsteadOfWaitedOn) {
  Folder folder;
  ASSERT_EQ(::mkfifo((folder.path / "char1.txt").c_str(), 0600), 0);
  EXPECT_TRUE(saveInChild(folder.reply(), As::thisUser)
                  .ends_with("\n\nDevice unavailable in module NOCTURNE at address "
                             "0002:0112\nstatus 1"));
}

}  // namespace
}  // namespace nocturne::testing
