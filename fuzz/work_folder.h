// For the targets that run the whole program in process: it may save a sheet into the current
// folder, so each run works in a temporary folder of the target's own, emptied afterwards, and
// any path that would leave it is refused (as an access error, which the program reports).
// Between runs the target is back in the folder it was started in, so relative corpus paths
// work; give -artifact_prefix as an absolute path. The target is linked with --wrap=open.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fuzzing {

inline bool inProgram = false;
inline std::filesystem::path workFolder;
inline int startFolder = -1;

// Once, from LLVMFuzzerInitialize.
inline void makeWorkFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "nocturne-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  workFolder = pattern;
  startFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (startFolder < 0) std::abort();
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(workFolder, ignored);
  });
}

// Around each run of the program.
inline void enterWorkFolder() {
  if (::chdir(workFolder.c_str()) != 0) std::abort();
  inProgram = true;
}
inline void leaveWorkFolder() {
  inProgram = false;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(workFolder, ignored))
    std::filesystem::remove_all(entry.path(), ignored);
  if (::fchdir(startFolder) != 0) std::abort();
}

}  // namespace fuzzing

// While the program runs a path may only name a file in the working folder.
extern "C" int __real_open(const char* path, int flags, ...);
extern "C" int __wrap_open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & O_CREAT) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  if (fuzzing::inProgram && std::strchr(path, '/') != nullptr) {
    errno = EACCES;
    return -1;
  }
  return __real_open(path, flags, mode);
}
