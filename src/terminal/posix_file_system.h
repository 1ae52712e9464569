// The file system the sheet is saved to on POSIX systems, with the user's desktop as the
// default folder. Over a regular file, or where there is no file yet, the two phases write a
// temporary file beside it, created exclusively, which the commit flushes and renames over the
// file with the file's mode (or a new file's); a named pipe or a device is written directly.
#pragma once

#include <sys/types.h>

#include <map>
#include <set>
#include <string>

#include "sheet/sheet_file_system.h"

namespace nocturne {

class PosixFileSystem : public SheetFileSystem {
 public:
  ~PosixFileSystem() override;
  Opened openForWriting(const std::string& path) override;
  Opened openForAppending(const std::string& path) override;
  int write(Handle handle, std::string_view bytes) override;
  int close(Handle handle) override;
  int commit(const std::string& path) override;
  void discard(const std::string& path) override;
  // desktopFolder() of the environment the program runs in.
  std::string defaultFolder() override;

 private:
  // The temporary file that takes a path's place at the commit.
  struct Replacement {
    std::string temporary;
    std::string target;  // the path, or the file a symbolic link at the path names
    mode_t mode;         // the old file's, or what a new file gets
    bool existed;
    uid_t owner;
    gid_t group;
  };
  std::map<std::string, Replacement> replacing_;  // by the path asked for
  std::set<Handle> temporaryHandles_;             // flushed to the disk before they close
};

}  // namespace nocturne
