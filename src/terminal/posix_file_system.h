// The file system the sheet is saved to on POSIX systems: open, write and close, with the
// user's desktop as the default folder.
#pragma once

#include "sheet/sheet_file_system.h"

namespace nocturne {

class PosixFileSystem : public SheetFileSystem {
 public:
  Opened openForWriting(const std::string& path) override;
  Opened openForAppending(const std::string& path) override;
  int write(Handle handle, std::string_view bytes) override;
  int close(Handle handle) override;
  // desktopFolder() of the environment the program runs in.
  std::string defaultFolder() override;
};

}  // namespace nocturne
