#include "windows/windows_file_system.h"

#include <shlobj.h>

#include <array>
#include <cerrno>

#include "console/file_error.h"
#include "windows/wide_text.h"

namespace nocturne {
namespace {

struct ErrorNumber {
  DWORD windowsError;
  int error;
};

constexpr std::array kErrorNumbers = {
    ErrorNumber{ERROR_FILE_NOT_FOUND, ENOENT},
    ErrorNumber{ERROR_FILE_EXISTS, EEXIST},
    ErrorNumber{ERROR_ALREADY_EXISTS, EEXIST},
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
    ErrorNumber{ERROR_NOT_READY, kDiskNotReady},
    ErrorNumber{ERROR_UNRECOGNIZED_MEDIA, kUnknownMedia},
    ErrorNumber{ERROR_NOT_DOS_DISK, kUnknownMedia},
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
  for (const auto& [path, replacement] : replacing_) ::DeleteFileW(replacement.temporary.c_str());
}

SheetFileSystem::Opened WindowsFileSystem::open(const std::wstring& path, DWORD disposition,
                                                bool append) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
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
  discard(path);
  const std::optional<std::wstring> target = widen(path);
  if (!target) return {-1, EILSEQ};
  // A file that is there must take writing, or the save fails now as opening it would: a
  // read-only file, a folder of that name, a file another program holds.
  const DWORD attributes = ::GetFileAttributesW(target->c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // Wine run by root would write over a read-only file; Windows never does.
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) return {-1, EACCES};
    HANDLE existing = ::CreateFileW(target->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing == INVALID_HANDLE_VALUE) return {-1, errnoFor(::GetLastError())};
    ::CloseHandle(existing);
  }
  // The temporary file: ".<name>.<number>.tmp" in the same folder, so the replace is a rename.
  const std::size_t cut = target->find_last_of(L"\\/:");
  const std::size_t nameStart = cut == std::wstring::npos ? 0 : cut + 1;
  for (DWORD attempt = 0;; ++attempt) {
    std::wstring temporary = target->substr(0, nameStart) + L"." + target->substr(nameStart) +
                             L"." + std::to_wstring(::GetCurrentProcessId() + attempt) + L".tmp";
    const Opened opened = open(temporary, CREATE_NEW, false);
    if (opened.error == 0) {
      replacing_[path] = {*target, std::move(temporary)};
      return opened;
    }
    if (opened.error != EEXIST || attempt == 100) return opened;
  }
}

SheetFileSystem::Opened WindowsFileSystem::openForAppending(const std::string& path) {
  if (const auto it = replacing_.find(path); it != replacing_.end())
    return open(it->second.temporary, OPEN_ALWAYS, true);
  const std::optional<std::wstring> target = widen(path);
  if (!target) return {-1, EILSEQ};
  return open(*target, OPEN_ALWAYS, true);
}

int WindowsFileSystem::commit(const std::string& path) {
  const auto it = replacing_.find(path);
  if (it == replacing_.end()) return 0;
  const Replacement replacement = it->second;
  replacing_.erase(it);
  if (::MoveFileExW(replacement.temporary.c_str(), replacement.target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return 0;
  const DWORD error = ::GetLastError();
  ::DeleteFileW(replacement.temporary.c_str());
  return errnoFor(error);
}

void WindowsFileSystem::discard(const std::string& path) {
  const auto it = replacing_.find(path);
  if (it == replacing_.end()) return;
  ::DeleteFileW(it->second.temporary.c_str());
  replacing_.erase(it);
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
