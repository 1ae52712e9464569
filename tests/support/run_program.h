// Runs the built program with a reply file on standard input, standard output and standard
// error to files and the given arguments, in a folder of the test's choosing; returns the
// transcript, what went to standard error and the exit status.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/read_file.h"

extern char** environ;

namespace nocturne::testing {

struct ProgramRun {
  std::string transcript;
  std::string errors;  // standard error
  int status = -1;     // exit status, or 128 + signal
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

// The test's environment with HOME set to home and no XDG folder settings, so that the default
// save folder is decided by home alone, and without ACCESSIBLE, which changes every transcript;
// then the given NAME=value settings, which replace the test's own.
inline std::vector<std::string> environmentWithHome(const std::filesystem::path& home,
                                                    const std::vector<std::string>& given = {}) {
  std::vector<std::string> variables = {"HOME=" + home.string()};
  variables.insert(variables.end(), given.begin(), given.end());
  const auto isGiven = [&given](std::string_view variable) {
    for (const std::string& g : given)
      if (variable.starts_with(g.substr(0, g.find('=') + 1))) return true;
    return false;
  };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable = *entry;
    if (variable.starts_with("HOME=") || variable.starts_with("XDG_DESKTOP_DIR=") ||
        variable.starts_with("XDG_CONFIG_HOME=") || variable.starts_with("XDG_STATE_HOME=") ||
        variable.starts_with("ACCESSIBLE=") || isGiven(variable))
      continue;
    variables.emplace_back(variable);
  }
  return variables;
}

// Starts the program in the folder (where a save lands) with the given descriptors as its
// standard input and output (and standard error, unless -1) and the given arguments; -1 when
// it could not be started. The folder is its home too: without a Desktop folder there, a save
// to the default folder lands in the folder itself.
inline pid_t startProgram(const std::filesystem::path& folder, int input, int output,
                          const std::vector<std::string>& arguments = {}, int errors = -1,
                          const std::vector<std::string>& environment = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, 0);
  posix_spawn_file_actions_adddup2(&actions, output, 1);
  if (errors >= 0) posix_spawn_file_actions_adddup2(&actions, errors, 2);
  const std::string script = "cd \"$1\" && shift && exec \"$@\"";
  std::vector<const char*> argv = {"/bin/sh", "-c",           script.c_str(),
                                   "sh",      folder.c_str(), NOCTURNE_BINARY};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  const std::vector<std::string> variables = environmentWithHome(folder, environment);
  std::vector<char*> envp;
  for (const std::string& variable : variables) envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv.data()),
                  envp.data()) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The exit status of a started program, or 128 + signal.
inline int waitForProgram(pid_t pid) {
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline ProgramRun runProgram(const std::string& replies, const std::filesystem::path& folder,
                             const std::vector<std::string>& arguments = {},
                             const std::vector<std::string>& environment = {}) {
  const auto input = folder / ".replies";
  const auto output = folder / ".transcript";
  const auto errors = folder / ".errors";
  std::ofstream(input, std::ios::binary) << replies;
  const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ProgramRun run;
  run.status = waitForProgram(startProgram(folder, in, out, arguments, err, environment));
  ::close(in);
  ::close(out);
  ::close(err);
  run.transcript = readFile(output);
  run.errors = readFile(errors);
  std::filesystem::remove(input);
  std::filesystem::remove(output);
  std::filesystem::remove(errors);
  return run;
}

}  // namespace nocturne::testing
