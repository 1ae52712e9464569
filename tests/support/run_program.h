// Runs the built program with a reply file on standard input and standard output to a file,
// in a folder of the test's choosing; returns the transcript and the exit status.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

extern char** environ;

namespace nocturne::testing {

struct ProgramRun {
  std::string transcript;
  int status = -1;  // exit status, or 128 + signal
};

// A fresh empty folder under the system's temporary folder, removed by the destructor.
struct TempFolder {
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "nocturne-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline ProgramRun runProgram(const std::string& replies, const std::filesystem::path& folder) {
  const auto input = folder / ".replies";
  const auto output = folder / ".transcript";
  std::ofstream(input, std::ios::binary) << replies;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The program works in the test's folder, where a save lands.
  const std::string script = "cd \"$1\" && exec \"$2\"";
  const char* argv[] = {"/bin/sh",       "-c",   script.c_str(), "sh", folder.c_str(),
                        NOCTURNE_BINARY, nullptr};
  pid_t pid = -1;
  ProgramRun run;
  if (posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.transcript = readFile(output);
  std::filesystem::remove(input);
  std::filesystem::remove(output);
  return run;
}

}  // namespace nocturne::testing
