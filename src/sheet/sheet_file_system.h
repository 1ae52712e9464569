// The four file operations that saving the sheet needs, behind a seam so that tests can make
// each of them fail, and the default folder. Each platform layer has its own implementation
// (the POSIX one in terminal/, the Windows one in windows/).
#pragma once

#include <string>
#include <string_view>

namespace nocturne {

class SheetFileSystem {
 public:
  using Handle = int;
  struct Opened {
    Handle handle = -1;
    int error = 0;  // 0, or the errno of the failure (nothing is open then)
  };

  virtual ~SheetFileSystem() = default;
  // Creates the file, or empties an existing one.
  virtual Opened openForWriting(const std::string& path) = 0;
  // Positions at the end of the file, creating it if it is missing.
  virtual Opened openForAppending(const std::string& path) = 0;
  // Writes all of bytes; 0, or the errno of the failure.
  virtual int write(Handle handle, std::string_view bytes) = 0;
  // Releases the handle whatever happens; 0, or the errno of a failure (data may be lost).
  virtual int close(Handle handle) = 0;
  // The folder an empty folder reply stands for, ending in a separator, as a UTF-8 path (the
  // user's desktop); empty for the current folder.
  virtual std::string defaultFolder() { return {}; }
};

}  // namespace nocturne
