// What the program's writes do to the files they reach: --export with --force over a link, a
// pipe, a device, a read-only file, another user's file and a long name; a batch killed while it
// writes; and a save into a shared folder where another user may rename entries.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/names_in.h"
#include "support/read_to_end.h"
#include "support/run_program.h"

namespace nocturne {
namespace {

using testing::namesIn;
using testing::readFile;
using testing::runProgram;
using testing::TempFolder;
namespace fs = std::filesystem;

std::string allEnterReplies() {
  return readFile(fs::path(NOCTURNE_TEST_DATA) / "full_runs" / "all_enter.replies");
}

// The all-Enter dialogue, declining the save.
std::string declinedReplies() {
  const std::string replies = allEnterReplies();
  return replies.substr(0, replies.rfind("Y\n\n\n")) + "N\n";
}

struct stat statusOf(const fs::path& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

TEST(ForcedExport, WritesWhereTheNameLeadsAndKeepsWhatTheFileWas) {
  TempFolder folder;
  const fs::path& f = folder.path;
  std::ofstream(f / "real.json") << "older";
  ::chmod((f / "real.json").c_str(), 0640);
  fs::create_symlink("real.json", f / "link.json");
  std::ofstream(f / "ro.json") << "read-only";
  ::chmod((f / "ro.json").c_str(), 0444);
  const std::string longName(250, 'n');
  std::ofstream(f / longName) << "older";
  ASSERT_EQ(::mkfifo((f / "pipe.json").c_str(), 0600), 0);
  // The pipe's reader, there before the program: the copy fits in the pipe's buffer.
  const int reader = ::open((f / "pipe.json").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const bool root = ::geteuid() == 0;
  std::vector<std::string> arguments = {"--export",     "json:link.json",  "--export",
                                        "json:ro.json", "--export",        "json:pipe.json",
                                        "--export",     "json:" + longName};
  if (root) {
    ASSERT_EQ(::mknod((f / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    std::ofstream(f / "theirs.json") << "theirs";
    ASSERT_EQ(::chown((f / "theirs.json").c_str(), 12345, 12346), 0);
    ::chmod((f / "theirs.json").c_str(), 0604);
    arguments.insert(arguments.end(), {"--export", "json:null", "--export", "json:theirs.json"});
  }
  arguments.push_back("--force");
  const auto run = runProgram(declinedReplies(), f, arguments);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "nocturne: cannot write 'ro.json': Permission denied\n");

  const std::string copy = readFile(f / "real.json");
  EXPECT_TRUE(copy.starts_with("{\"format\":\"nocturne-character\"")) << copy;
  EXPECT_TRUE(fs::is_symlink(f / "link.json"));
  EXPECT_EQ(statusOf(f / "real.json").st_mode & 07777, 0640u);
  EXPECT_EQ(readFile(f / "ro.json"), "read-only");
  EXPECT_EQ(readFile(f / longName), copy);
  EXPECT_TRUE(fs::is_fifo(f / "pipe.json"));
  EXPECT_EQ(testing::readToEnd(reader), copy);
  ::close(reader);
  std::vector<std::string> expected = {"link.json", longName, "pipe.json", "real.json", "ro.json"};
  if (root) {
    EXPECT_TRUE(S_ISCHR(statusOf(f / "null").st_mode));
    const struct stat theirs = statusOf(f / "theirs.json");
    EXPECT_EQ(readFile(f / "theirs.json"), copy);
    EXPECT_EQ(theirs.st_uid, 12345u);
    EXPECT_EQ(theirs.st_gid, 12346u);
    EXPECT_EQ(theirs.st_mode & 07777, 0604u);
    expected.insert(expected.end(), {"null", "theirs.json"});
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(f), expected) << "a temporary file was left";
}

// An export path that names a folder is refused before the dialogue, --force or not.
TEST(ForcedExport, AFolderIsNeverWritten) {
  TempFolder folder;
  fs::create_directory(folder.path / "d");
  for (const char* path : {"d", "d/", "new/"}) {
    for (const bool force : {false, true}) {
      std::vector<std::string> arguments = {"--export", std::string("json:") + path};
      if (force) arguments.push_back("--force");
      const auto run = runProgram(declinedReplies(), folder.path, arguments);
      EXPECT_EQ(run.status, 1) << path;
      EXPECT_EQ(run.errors,
                "nocturne: cannot write '" + std::string(path) + "': it is a folder, not a file\n");
      EXPECT_EQ(run.transcript, "");
    }
  }
  EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"d"});
}

// Killed at any moment of a batch, by any of the signals that end it, with or without --force:
// each file there is whole, and no temporary file is left.
TEST(RandomOutput, AKilledBatchLeavesWholeFilesAndNoTemporaryOnes) {
  TempFolder folder;
  const std::vector<std::string> batch = {"--random", "--seed",   "99", "--count",
                                          "1500",     "--output", "out"};
  ASSERT_EQ(runProgram("", folder.path, batch).status, 0);
  const fs::path reference = folder.path / "reference";
  fs::rename(folder.path / "out", reference);
  const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  int cut = 0;
  const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
  for (int run = 0; run < 24; ++run) {
    fs::remove_all(folder.path / "out");
    std::vector<std::string> arguments = batch;
    if (run % 2 == 1) arguments.push_back("--force");
    const pid_t pid = testing::startProgram(folder.path, input, input, arguments);
    ::usleep(20000 + 10000 * (run % 8));
    ::kill(pid, signals[run % 4]);
    testing::waitForProgram(pid);
    if (!fs::exists(folder.path / "out")) continue;
    const std::vector<std::string> names = namesIn(folder.path / "out");
    if (names.size() < 1500) ++cut;
    for (const std::string& name : names) {
      EXPECT_FALSE(name.starts_with('.')) << name << " left by run " << run;
      if (!name.starts_with('.')) {
        EXPECT_EQ(readFile(folder.path / "out" / name), readFile(reference / name))
            << name << " of run " << run;
      }
    }
  }
  ::close(input);
  EXPECT_GT(cut, 0) << "no run was cut short: the kills came too late";
}

// Two members of a group: the saver, with a private file of its own, and another member who may
// rename entries in their shared folder (group-writable, without the sticky bit).
class SharedFolder : public ::testing::Test {
 protected:
  static constexpr uid_t kSaver = 64001, kOther = 64002;
  static constexpr gid_t kGroup = 64000;

  void SetUp() override {
    if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
      GTEST_SKIP() << "needs root and setpriv to be two users";
    ASSERT_EQ(::chown(shared.path.c_str(), 0, kGroup), 0);
    ASSERT_EQ(::chmod(shared.path.c_str(), 0770), 0);
    ASSERT_EQ(::chown(own.path.c_str(), kSaver, kSaver), 0);
    ::chmod(own.path.c_str(), 0755);
    std::ofstream(secret) << "secret";
    ASSERT_EQ(::chown(secret.c_str(), kSaver, kSaver), 0);
    ::chmod(secret.c_str(), 0600);
    std::ofstream(shared.path / ".replies") << allEnterReplies();
  }

  // One whole dialogue as the saver, in the shared folder, saving char1.txt there; its status.
  int saveAsTheSaver() const {
    const std::string saver = std::to_string(kSaver), group = std::to_string(kGroup);
    const std::string command = "cd '" + shared.path.string() +
                                "' && HOME=. setpriv --reuid=" + saver + " --regid=" + saver +
                                " --groups=" + group + " '" + NOCTURNE_BINARY +
                                "' <.replies >/dev/null 2>&1";
    return std::system(command.c_str());
  }

  TempFolder shared, own;
  const fs::path secret = own.path / "secret";
};

// A folder shared by a group, without the sticky bit: each member may rename the others'
// entries. While one saves into it, another swaps each new temporary file for a link to a
// file of the first one's: that file must never be written or have its mode changed.
TEST_F(SharedFolder, ASwappedTemporaryFileNeverRedirectsTheSave) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t other = ::fork();
  if (other == 0) {
    const gid_t groups[] = {kGroup};
    if (::setgroups(1, groups) != 0 || ::setresgid(kOther, kOther, kOther) != 0 ||
        ::setresuid(kOther, kOther, kOther) != 0)
      ::_exit(2);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, shared.path.c_str(), IN_CREATE) < 0) ::_exit(3);
    ::write(ready[1], "r", 1);
    alignas(inotify_event) char buffer[4096];
    for (int swapped = 0;;) {
      const ssize_t n = ::read(watch, buffer, sizeof buffer);
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        const std::string name = event->len > 0 ? event->name : "";
        if (!name.starts_with(".char1.txt")) continue;
        const fs::path temporary = shared.path / name;
        const std::string moved = (shared.path / ("moved" + std::to_string(++swapped))).string();
        if (::rename(temporary.c_str(), moved.c_str()) == 0)
          ::symlink(secret.c_str(), temporary.c_str());
      }
    }
  }
  char byte;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  for (int n = 0; n < 20; ++n) saveAsTheSaver();
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
  EXPECT_EQ(readFile(secret), "secret");
  EXPECT_EQ(statusOf(secret).st_mode & 07777, 0600u);
  std::size_t swaps = 0;
  for (const std::string& name : namesIn(shared.path)) swaps += name.starts_with("moved");
  EXPECT_GT(swaps, 0u) << "the other user never got to swap a temporary file";
}

// A link in that shared folder put there by the other member is not followed: the save fails
// and the saver's own file it points at stays as it was. The saver's own link is followed.
TEST_F(SharedFolder, AnotherMembersLinkIsNotFollowed) {
  for (const uid_t owner : {kOther, kSaver}) {
    fs::remove(shared.path / "char1.txt");
    fs::create_symlink(secret, shared.path / "char1.txt");
    ASSERT_EQ(::lchown((shared.path / "char1.txt").c_str(), owner, kGroup), 0);
    const int status = saveAsTheSaver();
    if (owner == kOther) {
      EXPECT_NE(status, 0);
      EXPECT_EQ(readFile(secret), "secret");
    } else {
      EXPECT_EQ(status, 0);
      EXPECT_NE(readFile(secret), "secret");
    }
    EXPECT_TRUE(fs::is_symlink(shared.path / "char1.txt"));
  }
}

}  // namespace
}  // namespace nocturne
