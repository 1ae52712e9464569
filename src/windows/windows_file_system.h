// The file system the sheet is saved to on Windows: the path goes to the wide calls as UTF-16,
// Windows error codes become the errno values whose messages the fatal report gives, and the
// default folder is the user's Desktop. The new sheet is written to a temporary file beside the
// target, which replaces it only when complete: a failed save leaves an older file as it was.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "sheet/sheet_file_system.h"

namespace nocturne {

class WindowsFileSystem : public SheetFileSystem {
 public:
  ~WindowsFileSystem() override;
  Opened openForWriting(const std::string& path) override;
  Opened openForAppending(const std::string& path) override;
  int write(Handle handle, std::string_view bytes) override;
  int close(Handle handle) override;
  int commit(const std::string& path) override;
  void discard(const std::string& path) override;
  // The Desktop known folder, or the current folder when it does not exist.
  std::string defaultFolder() override;

 private:
  Opened open(const std::wstring& path, DWORD disposition, bool append);
  std::vector<HANDLE> handles_;  // a Handle is an index here; closed ones are null
  struct Replacement {
    std::wstring target, temporary;
  };
  std::map<std::string, Replacement> replacing_;  // by the path saved to
};

// The errno whose message names the cause of a Windows error: EIO for any cause not listed.
int errnoFor(DWORD windowsError);

// The folder a save with an empty folder reply goes to, given the Desktop known folder: that
// folder with a final backslash, in UTF-8, if it exists; else empty (the current folder).
std::string defaultFolderFrom(const std::wstring& desktop);

}  // namespace nocturne
