// The file system the sheet is saved to on Windows: the path goes to the wide calls as UTF-16,
// Windows error codes become the errno values whose messages the fatal report gives, and the
// default folder is the user's Desktop. Each save is one WindowsFileWriter: both phases write
// through its one handle, and a failed save leaves an older file as it was.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "sheet/sheet_file_system.h"

namespace nocturne {

// The one way the Windows edition writes a file (the save's sheet, --output's and --export's
// files): a temporary file beside the target, ".<name>.XXXXXX", written through one handle,
// flushed and moved into the target's place once complete (over a file there only with the
// replace policy); a failure removes it and leaves the target as it was. A device's name (NUL,
// AUX.TXT) is written to directly, with the replace policy only.
class WindowsFileWriter {
 public:
  WindowsFileWriter() = default;
  ~WindowsFileWriter() { discard(); }
  WindowsFileWriter(const WindowsFileWriter&) = delete;
  WindowsFileWriter& operator=(const WindowsFileWriter&) = delete;

  // 0, or the errno of the refusal (EEXIST for a file the policy keeps, EACCES for a read-only
  // file, EISDIR for a folder).
  int open(const std::string& path, WritePolicy policy);
  HANDLE handle() const { return file_; }
  bool isOpen() const { return file_ != INVALID_HANDLE_VALUE; }
  int write(std::string_view bytes);
  int commit();
  void discard();

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  bool direct_ = false;  // a device, written as it is
  WritePolicy policy_ = WritePolicy::replace;
  std::wstring target_, temporary_;
};

// Writes a whole file through a WindowsFileWriter: 0, or the errno of the failure.
int writeWholeFile(const std::string& path, std::string_view bytes, WritePolicy policy);

class WindowsFileSystem : public SheetFileSystem {
 public:
  Opened openForWriting(const std::string& path) override;
  Opened openNewForWriting(const std::string& path) override;
  // The handle of the first phase, positioned at its end.
  Opened openForAppending(const std::string& path) override;
  int write(Handle handle, std::string_view bytes) override;
  // The handle stays with the save until its commit or discard.
  int close(Handle handle) override;
  int commit(const std::string& path) override;
  void discard(const std::string& path) override;
  // The Desktop known folder, or the current folder when it does not exist.
  std::string defaultFolder() override;
  bool exists(const std::string& path) override;
  bool isFolder(const std::string& path) override;
  char separator() const override { return '\\'; }
  std::string_view separators() const override { return "\\/"; }

 private:
  Opened open(const std::string& path, WritePolicy policy);
  std::map<std::string, WindowsFileWriter> saves_;  // by the path saved to
  std::vector<HANDLE> handles_;                     // a Handle is an index here
};

// The errno whose message names the cause of a Windows error: EIO for any cause not listed.
int errnoFor(DWORD windowsError);

// The folder a save with an empty folder reply goes to, given the Desktop known folder: that
// folder with a final backslash, in UTF-8, if it exists; else empty (the current folder).
std::string defaultFolderFrom(const std::wstring& desktop);

}  // namespace nocturne
