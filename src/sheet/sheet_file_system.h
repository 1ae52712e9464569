// The four file operations that saving the sheet needs, behind a seam so that tests can make
// each of them fail.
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
};

// The file system itself, through open, write and close.
class PosixFileSystem : public SheetFileSystem {
 public:
  Opened openForWriting(const std::string& path) override;
  Opened openForAppending(const std::string& path) override;
  int write(Handle handle, std::string_view bytes) override;
  int close(Handle handle) override;
};

}  // namespace nocturne
