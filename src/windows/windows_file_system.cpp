// rand_s, the runtime's random source, is declared only when asked for.
#define _CRT_RAND_S
#include "windows/windows_file_system.h"

#include <shlobj.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "console/file_error.h"
#include "windows/wide_text.h"

namespace nocturne {
namespace {

struct ErrorNumber {
  DWORD windowsError;
  int error;
};

// Several Windows errors share one number, so the caller cannot tell them apart afterwards: a
// missing file and a missing folder both come out as ENOENT.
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

// The result is never 0, so a failure cannot pass for success: whatever is not in the table,
// ERROR_SUCCESS included, becomes EIO.
int errnoFor(DWORD windowsError) {
  for (const ErrorNumber& entry : kErrorNumbers)
    if (entry.windowsError == windowsError) return entry.error;
  return EIO;
}

namespace {

// Six letters as mkostemp draws them, from the runtime's random source.
std::wstring randomLetters() {
  constexpr std::wstring_view kLetters =
      L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::wstring letters;
  for (int i = 0; i < 6; ++i) {
    unsigned int value = 0;
    // Should rand_s fail, the tick count stands in, so a name still comes out; a clash is caught
    // by CREATE_NEW in open.
    if (::rand_s(&value) != 0) value = ::GetTickCount() * 2654435761U + i;
    // The remainder by 62 picks the letter: 64 gives index 2, a C.
    letters += kLetters[value % kLetters.size()];
  }
  return letters;
}

// Shared by the writer and the file system's handles. It loops because one call may take only part
// of the bytes, and caps each call at 1 MiB so the size fits a DWORD. Returns 0 or an errno value;
// bytes written before a failure stay written.
int writeToHandle(HANDLE file, std::string_view bytes) {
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

// The names Windows keeps for devices, in any case and with any extension ("aux.txt"), trailing
// blanks and dots ignored.
bool isDeviceName(std::wstring_view name) {
  // Cut at the first dot, not the last: "aux.tar.gz" leaves "aux", which matches AUX once in
  // capitals. Without a dot the whole name stays.
  name = name.substr(0, name.find(L'.'));
  while (!name.empty() && name.back() == L' ') name.remove_suffix(1);
  std::wstring upper(name);
  for (wchar_t& c : upper)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  for (const std::wstring_view device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
    if (upper == device) return true;
  // Exactly one digit from 1 to 9 must follow: COM1 matches, COM0 and COM10 do not.
  return upper.size() == 4 && (upper.starts_with(L"COM") || upper.starts_with(L"LPT")) &&
         upper[3] >= L'1' && upper[3] <= L'9';
}

constexpr std::size_t kNameMax = 255;
constexpr std::size_t kTemporarySuffix = 7;  // ".XXXXXX"

}  // namespace

// Begins a save and returns 0 or an error number. A device is opened directly; anything else is
// written to a temporary file, and the target keeps its old content until commit moves the new
// file over it. A save still open on this writer is dropped first.
int WindowsFileWriter::open(const std::string& path, WritePolicy policy) {
  discard();
  policy_ = policy;
  const std::optional<std::wstring> target = widen(path);
  if (!target) return EILSEQ;
  // The colon counts as a separator, so in "C:a.txt" the name starts at index 2. A path that ends
  // in a separator has no name left and is refused as a folder.
  const std::size_t cut = target->find_last_of(L"\\/:");
  const std::size_t nameStart = cut == std::wstring::npos ? 0 : cut + 1;
  if (nameStart == target->size()) return EISDIR;
  // A device takes the bytes as they come, as a named pipe does on POSIX systems.
  if (isDeviceName(std::wstring_view(*target).substr(nameStart))) {
    if (policy == WritePolicy::keepExisting) return kDeviceName;
    file_ = ::CreateFileW(target->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) return errnoFor(::GetLastError());
    direct_ = true;
    return 0;
  }
  // A file that is there must take writing, or the writing fails now as opening it would: a
  // read-only file, a folder of that name, a file another program holds.
  const DWORD attributes = ::GetFileAttributesW(target->c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
    if (policy == WritePolicy::keepExisting) return EEXIST;
    // Wine run by root would write over a read-only file; Windows never does.
    if (attributes & FILE_ATTRIBUTE_READONLY) return EACCES;
    // Only a trial: OPEN_EXISTING does not truncate, so the content is untouched, and the handle
    // is closed again at once.
    HANDLE existing = ::CreateFileW(target->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing == INVALID_HANDLE_VALUE) return errnoFor(::GetLastError());
    ::CloseHandle(existing);
  }
  // The temporary file: ".<name>.XXXXXX" in the same folder, so the replace is a move.
  std::wstring name = target->substr(nameStart);
  // With its dot and suffix the temporary name must stay within 255 characters. A name of 250
  // would make 1 + 250 + 7 = 258, so it is cut to 247; only the temporary name is shortened, not
  // the target.
  if (1 + name.size() + kTemporarySuffix > kNameMax) name.resize(kNameMax - 1 - kTemporarySuffix);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring temporary = target->substr(0, nameStart) + L"." + name + L"." + randomLetters();
    // CREATE_NEW fails if the name is taken, so another file is never overwritten. Only that
    // failure draws new letters; any other error ends the attempts.
    file_ = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ != INVALID_HANDLE_VALUE) {
      target_ = *target;
      temporary_ = std::move(temporary);
      return 0;
    }
    const int error = errnoFor(::GetLastError());
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

// A failed write leaves the save open; it is the caller who must then discard it instead of
// committing.
int WindowsFileWriter::write(std::string_view bytes) {
  if (file_ == INVALID_HANDLE_VALUE) return EBADF;
  return writeToHandle(file_, bytes);
}

// Ends the save whatever the result. The order matters: flush, close, then move, since a file held
// open without delete sharing cannot be renamed. The first error is the one reported; it skips the
// move and the temporary file is deleted.
int WindowsFileWriter::commit() {
  if (file_ == INVALID_HANDLE_VALUE) return EBADF;
  if (direct_) {
    const bool closed = ::CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    direct_ = false;
    return closed ? 0 : errnoFor(::GetLastError());
  }
  // On the disk before it takes the file's place: one flush a write.
  int error = 0;
  if (!::FlushFileBuffers(file_)) error = errnoFor(::GetLastError());
  // The close stands first in the condition so that it happens even after a failed flush.
  if (!::CloseHandle(file_) && error == 0) error = errnoFor(::GetLastError());
  file_ = INVALID_HANDLE_VALUE;
  // Under keepExisting the move itself fails if a file of that name has appeared since open, so
  // the check made there still holds at the end.
  const DWORD flags =
      MOVEFILE_WRITE_THROUGH | (policy_ == WritePolicy::replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (error == 0 && !::MoveFileExW(temporary_.c_str(), target_.c_str(), flags))
    error = errnoFor(::GetLastError());
  if (error != 0) ::DeleteFileW(temporary_.c_str());
  temporary_.clear();
  return error;
}

void WindowsFileWriter::discard() {
  if (file_ == INVALID_HANDLE_VALUE) return;
  ::CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
  // A device has no temporary file to delete, and what it was sent cannot be taken back.
  if (std::exchange(direct_, false)) return;
  ::DeleteFileW(temporary_.c_str());
  temporary_.clear();
}

int writeWholeFile(const std::string& path, std::string_view bytes, WritePolicy policy) {
  WindowsFileWriter file;
  if (const int error = file.open(path, policy); error != 0) return error;
  if (const int error = file.write(bytes); error != 0) return error;  // discarded as it goes
  return file.commit();
}

SheetFileSystem::Opened WindowsFileSystem::openForWriting(const std::string& path) {
  return open(path, WritePolicy::replace);
}

SheetFileSystem::Opened WindowsFileSystem::openNewForWriting(const std::string& path) {
  return open(path, WritePolicy::keepExisting);
}

// A Handle is an index into handles_, and each successful open appends an entry, so numbers are
// not reused: the first open gives 0, the next 1. An earlier save of the same path is discarded
// first, and a failed open leaves no entry in saves_.
SheetFileSystem::Opened WindowsFileSystem::open(const std::string& path, WritePolicy policy) {
  discard(path);
  WindowsFileWriter& file = saves_[path];
  if (const int error = file.open(path, policy); error != 0) {
    saves_.erase(path);
    return {-1, error};
  }
  handles_.push_back(file.handle());
  return {static_cast<Handle>(handles_.size() - 1), 0};
}

// Opens nothing on the disk: it gives a second number for the handle of a save in progress, so
// writing goes on where the last write stopped. Without such a save the answer is ENOENT, even if
// the file exists.
SheetFileSystem::Opened WindowsFileSystem::openForAppending(const std::string& path) {
  const auto it = saves_.find(path);
  if (it == saves_.end() || !it->second.isOpen()) return {-1, ENOENT};
  handles_.push_back(it->second.handle());
  return {static_cast<Handle>(handles_.size() - 1), 0};
}

// A path with no save in progress counts as success. The entry goes even when the commit fails, so
// a retry has to open the path again.
int WindowsFileSystem::commit(const std::string& path) {
  const auto it = saves_.find(path);
  if (it == saves_.end()) return 0;
  const int error = it->second.commit();
  saves_.erase(it);
  return error;
}

void WindowsFileSystem::discard(const std::string& path) {
  saves_.erase(path);  // the writer drops what it holds
}

int WindowsFileSystem::write(Handle handle, std::string_view bytes) {
  // A handle of -1 from a failed open becomes a huge index here, and at() throws.
  return writeToHandle(handles_.at(static_cast<std::size_t>(handle)), bytes);
}

int WindowsFileSystem::close(Handle) {
  return 0;  // the handle stays with the save until its commit or discard
}

std::string WindowsFileSystem::defaultFolder() {
  PWSTR path = nullptr;
  std::wstring desktop;
  // DONT_VERIFY gives the path without checking that the folder exists; defaultFolderFrom checks
  // that. The buffer is to be freed whether or not the call succeeds, and freeing null does
  // nothing.
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Desktop, KF_FLAG_DONT_VERIFY, nullptr, &path)))
    desktop = path;
  ::CoTaskMemFree(path);
  return defaultFolderFrom(desktop);
}

// Gives an empty string unless the folder exists. Otherwise the result ends in a separator, so a
// file name can be added directly: "D:\Desk" becomes "D:\Desk\".
std::string defaultFolderFrom(const std::wstring& desktop) {
  if (desktop.empty()) return {};
  const DWORD attributes = ::GetFileAttributesW(desktop.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  std::string folder = narrow(desktop);
  if (!folder.ends_with('\\') && !folder.ends_with('/')) folder += '\\';
  return folder;
}

namespace {

// A path that is not valid UTF-8 is reported like one that does not exist.
DWORD attributesOf(const std::string& path) {
  const std::optional<std::wstring> wide = widen(path);
  return wide ? ::GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
}

}  // namespace

bool WindowsFileSystem::exists(const std::string& path) {
  return attributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

bool WindowsFileSystem::isFolder(const std::string& path) {
  // "C:" alone is the drive's current folder, which a final backslash would change to its root.
  if (path.size() == 2 && path[1] == ':') return false;
  const DWORD attributes = attributesOf(path);
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so without the first test a
  // missing path would pass for a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace nocturne
