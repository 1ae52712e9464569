// The one file writer over real files: what it refuses to write, long names, and its temporary
// file against the signals that end the program. (Where --force's bytes go is tested through
// the program, the save's phases through the save.)
#include "terminal/file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/names_in.h"
#include "support/run_program.h"

namespace nocturne::testing {
namespace {

namespace fs = std::filesystem;

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// body's result as a child's exit status (128 + signal if a signal ended it).
int inChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(FileWriter, RefusesWhatItMayNotReplace) {
  TempFolder folder;
  writeText(folder.path / "kept", "kept");
  writeText(folder.path / "read-only", "read-only");
  ::chmod((folder.path / "read-only").c_str(), 0444);
  fs::create_symlink("nowhere", folder.path / "dangling");
  fs::create_directory(folder.path / "folder");
  fs::create_symlink("loop", folder.path / "loop");
  struct Case {
    const char* name;
    WritePolicy policy;
    int error;
  };
  for (const Case& c : {
           Case{"kept", WritePolicy::keepExisting, EEXIST},
           Case{"dangling", WritePolicy::keepExisting, EEXIST},
           Case{"read-only", WritePolicy::replace, EACCES},  // root too
           Case{"folder", WritePolicy::replace, EISDIR},
           Case{"folder/", WritePolicy::keepExisting, EISDIR},
           Case{"loop", WritePolicy::replace, ELOOP},
           Case{"missing/file", WritePolicy::keepExisting, ENOENT},
           Case{"kept/file", WritePolicy::replace, ENOTDIR},
       }) {
    EXPECT_EQ(writeWholeFile((folder.path / c.name).string(), "new", c.policy), c.error) << c.name;
  }
  EXPECT_EQ(readFile(folder.path / "kept"), "kept");
  EXPECT_EQ(readFile(folder.path / "read-only"), "read-only");
  EXPECT_EQ(namesIn(folder.path),
            (std::vector<std::string>{"dangling", "folder", "kept", "loop", "read-only"}));
}

TEST(FileWriter, NamesUpToTheLongestAllowedAreWrittenAndReplaced) {
  TempFolder folder;
  for (const std::size_t length : {250u, 255u}) {
    const fs::path path = folder.path / std::string(length, 'n');
    EXPECT_EQ(writeWholeFile(path.string(), "first", WritePolicy::keepExisting), 0) << length;
    EXPECT_EQ(writeWholeFile(path.string(), "second", WritePolicy::replace), 0) << length;
    EXPECT_EQ(readFile(path), "second");
  }
  EXPECT_EQ(namesIn(folder.path).size(), 2u);
}

// Killed while the new content is being written, with or without a handler of the program's
// own (which still runs): the temporary file goes, the old file stays.
TEST(FileWriter, ASignalThatEndsTheProgramRemovesTheTemporaryFile) {
  for (const bool ownHandler : {false, true}) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1}) {
      TempFolder folder;
      const fs::path file = folder.path / "file";
      writeText(file, "older");
      const int status = inChild([&] {
        if (ownHandler) std::signal(signal, [](int) { ::_exit(7); });
        FileWriter writer;
        if (writer.open(file.string(), WritePolicy::replace) != 0) return 1;
        writer.write("half");
        ::raise(signal);
        return 2;
      });
      EXPECT_EQ(status, ownHandler ? 7 : 128 + signal) << ::strsignal(signal);
      EXPECT_EQ(readFile(file), "older");
      EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"file"}) << ::strsignal(signal);
    }
  }
}

// A timer's signal belongs to whoever set the timer (a profiler, a fuzzer's watchdog): its
// handler returns and the program goes on, writing the file to its end.
TEST(FileWriter, ATimersSignalIsLeftToItsHandler) {
  TempFolder folder;
  const fs::path file = folder.path / "file";
  const int status = inChild([&] {
    std::signal(SIGALRM, [](int) {});
    FileWriter writer;
    if (writer.open(file.string(), WritePolicy::replace) != 0) return 1;
    writer.write("half");
    ::raise(SIGALRM);
    writer.write(" and the rest");
    return writer.commit() == 0 ? 0 : 3;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(readFile(file), "half and the rest");
}

}  // namespace
}  // namespace nocturne::testing
