// The one way the program writes a file on POSIX systems: the save's sheet, --output's batch
// files and --export's copies. Everything goes through descriptors from the first step to the
// last, relative to the folder's own descriptor, so that nobody who may rename entries in the
// folder can make a step act on another file than the one before it.
//
// Over a regular file, or where there is none yet, the new content goes to a temporary file
// beside it (".<name>.XXXXXX", created exclusively, never through a link), which takes the
// file's place once complete, with the old file's mode and owner: a failure or a signal that
// ends the program leaves the old file as it was and removes the temporary file (SIGKILL and a
// crash of the machine can leave it). A link's target is the file replaced; a named pipe or a
// device is written directly, through one descriptor. A writable file in a folder that takes no
// new files is written in place: its old content is kept in memory and put back on a failure.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "sheet/sheet_file_system.h"

namespace nocturne {

class FileWriter {
 public:
  FileWriter() = default;
  ~FileWriter() { discard(); }
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Starts writing the file at the UTF-8 path: 0, or the errno of the refusal (EEXIST for a
  // file kept by the policy, EACCES for a file without write permission, EISDIR for a folder).
  int open(const std::string& path, WritePolicy policy);
  // The descriptor the content goes to while open; -1 otherwise.
  int descriptor() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }
  // Writes all of bytes after what was written: 0, or the errno of the failure.
  int write(std::string_view bytes);
  // Puts the new content in place and closes: 0, or the errno of the failure, which leaves the
  // old file as it was.
  int commit();
  // Drops the new content, the old file staying as it was.
  void discard();

 private:
  enum class Kind { temporary, direct, inPlace };
  int resolveLinks(std::string& name, WritePolicy policy, struct ::stat& status);
  int createTemporary();
  bool openInPlace(int writable);
  void closeFolder();

  int folder_ = -1;  // where the target and the temporary file are
  int fd_ = -1;
  Kind kind_ = Kind::direct;
  WritePolicy policy_ = WritePolicy::replace;
  std::string name_;       // the target's name in the folder
  std::string temporary_;  // the temporary file's name in the folder
  bool existed_ = false;
  mode_t mode_ = 0;
  uid_t owner_ = 0;
  gid_t group_ = 0;
  std::string oldContent_;  // in place: what goes back on a failure
};

// Writes a whole file through a FileWriter: 0, or the errno of the failure (nothing changed).
int writeWholeFile(const std::string& path, std::string_view bytes, WritePolicy policy);

}  // namespace nocturne
