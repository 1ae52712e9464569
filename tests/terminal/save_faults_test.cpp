// Saving against faults of a real file system: every one of the seven file operations of a save
// fails in turn, with each cause of failure, over real files and descriptors, and the older file
// stays as it was; a full disk, a file size limit, a kill between the phases, a umask that makes
// new files read-only, two saves at once; and places where the file may not be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/program_exit.h"
#include "sheet/filled_character.h"
#include "sheet/save_sheet.h"
#include "sheet/sheet_file_system.h"
#include "support/harness.h"
#include "support/names_in.h"
#include "support/read_to_end.h"
#include "support/save_dialogue.h"
#include "terminal/posix_file_system.h"

namespace nocturne::testing {
namespace {

namespace fs = std::filesystem;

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
// its bytes for real, then fails; a close closes for real, then reports the failure; a commit
// fails before doing anything.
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
  int commit(const std::string& path) override {
    if (failsNow()) return error_;
    return real_.commit(path);
  }
  void discard(const std::string& path) override { real_.discard(path); }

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
                        std::string& transcript, const Character& character = filledCharacter()) {
  Harness<> h;
  const std::optional<int> status = save(h, character, {"Y", folderReply, ""}, files);
  transcript = transcriptOf(h);
  return status;
}

struct Step {
  const char* operation;
  const char* site;
};

TEST(SaveFaults, EveryOperationFailsWithEachCauseLeavingTheOlderFileAsItWas) {
  const std::vector<Step> steps = {
      {"open for writing", "0002:0112"}, {"first write", "0002:01C6"},
      {"first close", "0002:0224"},      {"open for appending", "0002:0168"},
      {"second write", "0002:01C6"},     {"second close", "0002:0224"},
      {"commit", "0002:0224"},
  };
  const std::vector<std::pair<int, std::string>> causes = {
      {ENOENT, "Path not found"},      {EACCES, "Path/File access error"},
      {EROFS, "Permission denied"},    {EMFILE, "Too many files"},
      {ENAMETOOLONG, "Bad file name"}, {ENOSPC, "Disk full"},
      {ENOMEDIUM, "Disk not ready"},   {EMEDIUMTYPE, "Disk-media error"},
      {ENXIO, "Device unavailable"},   {EIO, "Device I/O error"},
  };
  // Every byte value, line ends of both kinds and no line end at the end.
  std::string older = "older sheet\r\n\n";
  for (int b = 0; b < 256; ++b) older += static_cast<char>(b);
  for (std::size_t s = 0; s < steps.size(); ++s) {
    for (const auto& [error, message] : causes) {
      SCOPED_TRACE(std::string(steps[s].operation) + " fails: " + message);
      Folder folder;
      const fs::path file = folder.path / "char1.txt";
      std::ofstream(file, std::ios::binary) << older;
      FaultyFileSystem files(static_cast<int>(s), error);
      const std::size_t descriptors = openDescriptors();
      std::string transcript;
      EXPECT_EQ(save(files, folder.reply(), transcript), 1);
      EXPECT_EQ(openDescriptors(), descriptors) << "a file was left open";
      const std::string report =
          "\n\n" + message + " in module NOCTURNE at address " + steps[s].site + "\n";
      EXPECT_TRUE(transcript.ends_with(report)) << transcript;
      EXPECT_EQ(readFile(file), older);
      EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"char1.txt"});
    }
  }
}

enum class As { thisUser, unprivileged };

// In a child, as an unprivileged user if asked (the tests may run as root, who may write
// anywhere), after prepare: saves into the folder and returns the transcript through a pipe. A
// save that blocks is ended by an alarm, so the transcript then lacks its status line.
std::string saveInChild(const std::string& folderReply, As as,
                        const std::function<void()>& prepare = {}) {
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
    if (prepare) prepare();
    PosixFileSystem files;
    std::string transcript;
    const std::optional<int> status = save(files, folderReply, transcript);
    transcript += "status " + (status ? std::to_string(*status) : std::string("none"));
    const bool written = ::write(ends[1], transcript.data(), transcript.size()) ==
                         static_cast<ssize_t>(transcript.size());
    ::_exit(written ? 0 : 3);
  }
  ::close(ends[1]);
  const std::string out = readToEnd(ends[0]);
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
    // As before the save became a replacement: the file is written in place.
    SCOPED_TRACE("a writable file in a folder without write permission");
    Folder folder;
    const fs::path file = folder.path / "char1.txt";
    std::ofstream(file, std::ios::binary) << "older";
    fs::permissions(file, fs::perms::all);
    fs::permissions(folder.path, fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    EXPECT_TRUE(saveInChild(folder.reply(), As::unprivileged).ends_with("\nstatus none"));
    EXPECT_EQ(readFile(file), goldenSheet());
    // Written in place, a save that fails halfway (past the file size limit) puts the old
    // content back.
    std::ofstream(file, std::ios::binary) << "older";
    const std::string full = saveInChild(folder.reply(), As::unprivileged, [] {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{2048, 2048};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_TRUE(full.ends_with("\n\nDisk full in module NOCTURNE at address 0002:01C6\nstatus 1"))
        << full;
    EXPECT_EQ(readFile(file), "older");
  }
  {
    SCOPED_TRACE("a read-only file");
    Folder folder;
    fs::permissions(folder.path, fs::perms::all);
    const fs::path file = folder.path / "char1.txt";
    std::ofstream(file, std::ios::binary) << "kept";
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(saveInChild(folder.reply(), As::unprivileged).ends_with(report));
    EXPECT_EQ(readFile(file), "kept");
  }
}

TEST(SaveFaults, APipeThatNobodyReadsIsReportedInsteadOfWaitedOn) {
  Folder folder;
  ASSERT_EQ(::mkfifo((folder.path / "char1.txt").c_str(), 0600), 0);
  EXPECT_TRUE(saveInChild(folder.reply(), As::thisUser)
                  .ends_with("\n\nDevice unavailable in module NOCTURNE at address "
                             "0002:0112\nstatus 1"));
}

// A new file that the umask makes read-only for its owner too: the second phase, which reopens
// what the first wrote, still may; the file gets the mode the umask gives.
TEST(SaveFaults, AUmaskThatMakesNewFilesReadOnlyStillSaves) {
  Folder folder;
  fs::permissions(folder.path, fs::perms::all);
  EXPECT_TRUE(saveInChild(folder.reply(), As::unprivileged, [] {
                ::umask(0277);
              }).ends_with("\nstatus none"));
  const fs::path file = folder.path / "char1.txt";
  EXPECT_EQ(readFile(file), goldenSheet());
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read);
  EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"char1.txt"});
}

// Killed between the phases (it cannot tidy up then): the older file is untouched.
TEST(SaveFaults, AKillBetweenThePhasesLeavesTheOlderFile) {
  class KilledBeforeAppending : public PosixFileSystem {
   public:
    Opened openForAppending(const std::string&) override {
      ::raise(SIGKILL);
      return {-1, EINTR};
    }
  };
  Folder folder;
  const fs::path file = folder.path / "char1.txt";
  std::ofstream(file, std::ios::binary) << "older";
  const pid_t pid = ::fork();
  if (pid == 0) {
    KilledBeforeAppending files;
    std::string transcript;
    save(files, folder.reply(), transcript);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(readFile(file), "older");
}

// Two programs save to one path at once, over and over: whoever reads it meanwhile, and at the
// end, finds one whole sheet or the other, never a mixture.
TEST(SaveFaults, TwoSavesAtOnceLeaveOneWholeSheetOrTheOther) {
  Folder folder;
  const fs::path file = folder.path / "char1.txt";
  const Character filled = filledCharacter();
  Character other = filled;
  other.name = "Marguerite";
  PosixFileSystem files;
  std::string transcript;
  save(files, folder.reply(), transcript, other);
  const std::string first = goldenSheet(), second = readFile(file);
  ASSERT_NE(first, second);
  ASSERT_EQ(second.size(), first.size());

  std::vector<pid_t> children;
  for (const Character* character : {&filled, static_cast<const Character*>(&other)}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (int n = 0; n < 200; ++n) {
        PosixFileSystem own;
        std::string ignored;
        if (save(own, folder.reply(), ignored, *character)) ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(pid);
  }
  int mixed = 0, reads = 0;
  for (bool running = true; running;) {
    const std::string now = readFile(file);
    ++reads;
    if (now != first && now != second) ++mixed;
    running = false;
    for (pid_t& pid : children) {
      int status = 0;
      if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        pid = -1;
      }
      running = running || pid > 0;
    }
  }
  EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
  const std::string last = readFile(file);
  EXPECT_TRUE(last == first || last == second);
  EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"char1.txt"});
}

// A small file system of its own (tmpfs, mounted where that is allowed: as root), filled up
// but for the older file: the first write of the save fails, and the older file stays.
TEST(SaveFaults, AFullDiskLeavesTheOlderFile) {
  Folder folder;
  if (::mount("nocturne", folder.path.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
  const fs::path file = folder.path / "char1.txt";
  std::ofstream(file, std::ios::binary) << "older";
  {
    const int fd = ::open((folder.path / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, "f", 1) > 0) {
    }
    ::close(fd);
  }
  PosixFileSystem files;
  std::string transcript;
  EXPECT_EQ(save(files, folder.reply(), transcript), 1);
  EXPECT_TRUE(transcript.ends_with("\n\nDisk full in module NOCTURNE at address 0002:01C6\n"))
      << transcript;
  EXPECT_EQ(readFile(file), "older");
  EXPECT_EQ(namesIn(folder.path), (std::vector<std::string>{"char1.txt", "filler"}));
  ::umount2(folder.path.c_str(), MNT_DETACH);
}

}  // namespace
}  // namespace nocturne::testing
