#include "windows/windows_file_system.h"

#include <shlobj.h>

#include <array>
#include <cerrno>

#include "windows/wide_text.h"

namespace nocturne {
namespace {

struct ErrorNumber {
  DWORD windowsError;
  int error;
};

// Causes with no errno of their own in the Windows runtime (the drive not ready, media not
// recognised) fall to EIO, "Device I/O error".
constexpr std::array kErrorNumbers = {
    ErrorNumber{ERROR_FILE_NOT_FOUND, ENOENT},
    ErrorNumber{ERROR_PATH_NOT_FOUND, ENOENT},
    ErrorNumber{ERROR_BAD_NETPATH, ENOENT},
    ErrorNumber{ERROR_BAD_NET_NAME, ENOENT},
    ErrorNumber{ERROR_DIRECTORY, ENOENT},
    ErrorNumber{ERROR_ACCESS_DENIED, EACCES},
    ErrorNumber{ERROR_WRITE_PROTECT, EROFS},
    ErrorNumber{ERROR_SHARING_VIOLATION, EBUSY},
    ErrorNumber{ERROR_LOCK_VIOLATION, EBUSY},
    ErrorNumber{ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    ErrorNumber{ERROR_CANNOT_MAKE, EMLINK},
    ErrorNumber{ERROR_INVALID_NAME, EINVAL},
    ErrorNumber{ERROR_BAD_PATHNAME, EINVAL},
    ErrorNumber{ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    ErrorNumber{ERROR_NO_UNICODE_TRANSLATION, EILSEQ},
    ErrorNumber{ERROR_DISK_FULL, ENOSPC},
    ErrorNumber{ERROR_HANDLE_DISK_FULL, ENOSPC},
    ErrorNumber{ERROR_INVALID_DRIVE, ENODEV},
    ErrorNumber{ERROR_DEV_NOT_EXIST, ENODEV},
};

}  // namespace

int errnoFor(DWORD windowsError) {
  for (const ErrorNumber& entry : kErrorNumbers)
    if (entry.windowsError == windowsError) return entry.error;
  return EIO;
}

WindowsFileSystem::~WindowsFileSystem() {
  for (HANDLE handle : handles_)
    if (handle) ::CloseHandle(handle);
}

SheetFileSystem::Opened WindowsFileSystem::open(const std::string& path, DWORD disposition,
                                                bool append) {
  const std::optional<std::wstring> wide = widen(path);
  if (!wide) return {-1, EILSEQ};
  HANDLE file = ::CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {-1, errnoFor(::GetLastError())};
  if (append && !::SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_END)) {
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    return {-1, errnoFor(error)};
  }
  handles_.push_back(file);
  return {static_cast<Handle>(handles_.size() - 1), 0};
}

SheetFileSystem::Opened WindowsFileSystem::openForWriting(const std::string& path) {
  return open(path, CREATE_ALWAYS, false);
}

SheetFileSystem::Opened WindowsFileSystem::openForAppending(const std::string& path) {
  return open(path, OPEN_ALWAYS, true);
}

int WindowsFileSystem::write(Handle handle, std::string_view bytes) {
  HANDLE file = handles_.at(static_cast<std::size_t>(handle));
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    if (!::WriteFile(file, bytes.data(), wanted, &written, nullptr))
      return errnoFor(::GetLastError());
    if (written == 0) return EIO;  // no progress and no cause: do not spin
    bytes.remove_prefix(written);
  }
  return 0;
}

int WindowsFileSystem::close(Handle handle) {
  HANDLE& file = handles_.at(static_cast<std::size_t>(handle));
  const bool closed = ::CloseHandle(file);
  file = nullptr;  // released even when the close reports a failure
  return closed ? 0 : errnoFor(::GetLastError());
}

std::string WindowsFileSystem::defaultFolder() {
  PWSTR path = nullptr;
  std::wstring desktop;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Desktop, KF_FLAG_DONT_VERIFY, nullptr, &path)))
    desktop = path;
  ::CoTaskMemFree(path);
  return defaultFolderFrom(desktop);
}

std::string defaultFolderFrom(const std::wstring& desktop) {
  if (desktop.empty()) return {};
  const DWORD attributes = ::GetFileAttributesW(desktop.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  std::string folder = narrow(desktop);
  if (!folder.ends_with('\\') && !folder.ends_with('/')) folder += '\\';
  return folder;
}

}  // namespace nocturne
