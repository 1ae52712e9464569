// What the command line needs of the system, on Windows: the random source is BCryptGenRandom,
// files are written by the Windows file writer, and standard output and error are written through
// their handles, so the bytes go out unchanged (no text-mode line ends) as on POSIX.
#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "cli/platform.h"
#include "windows/wide_text.h"
#include "windows/windows_file_system.h"

namespace nocturne::cli::platform {
namespace {

// WriteFile may take fewer bytes than offered, so this loops on what is left until all is out or a
// call fails.
int writeHandle(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    // At most 1 MiB a call, which also keeps the size within a DWORD: 2.5 MiB goes out as 1, 1 and
    // 0.5.
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    if (!::WriteFile(handle, bytes.data(), size, &written, nullptr)) {
      const DWORD error = ::GetLastError();
      // A pipe whose reader has gone: Windows says "no data" or "broken", wine "not connected".
      const bool closed =
          error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED;
      return closed ? EPIPE : errnoFor(error);
    }
    // A success that wrote nothing would repeat forever, so it ends as an error.
    if (written == 0) return EIO;
    bytes.remove_prefix(written);
  }
  return 0;
}

int writeStandard(DWORD which, std::string_view bytes) {
  HANDLE handle = ::GetStdHandle(which);
  // GetStdHandle gives null when the process has no such handle, and INVALID_HANDLE_VALUE when the
  // call fails.
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return EBADF;
  return writeHandle(handle, bytes);
}

// Appends to what bytes already holds; what was read before a failure stays there.
int readHandle(HANDLE handle, std::string& bytes) {
  char buffer[1 << 16];
  while (true) {
    DWORD got = 0;
    if (!::ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
      const DWORD error = ::GetLastError();
      // On a pipe, the writer closing its end arrives as ERROR_BROKEN_PIPE: the normal end of
      // piped input, not a failure.
      return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0 : errnoFor(error);
    }
    if (got == 0) return 0;
    bytes.append(buffer, got);
  }
}

// GetConsoleMode succeeds only on a console handle, so a redirection to a file or pipe gives
// false. The mode itself is not used.
bool isConsole(DWORD which) {
  HANDLE handle = ::GetStdHandle(which);
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && ::GetConsoleMode(handle, &mode);
}

}  // namespace

int readFile(const std::string& path, std::string& bytes) {
  const std::optional<std::wstring> wide = widen(path);
  if (!wide) return EILSEQ;
  // Asked first because CreateFileW refuses a folder with a plain "access denied". If the query
  // itself fails, the open below reports the reason.
  const DWORD attributes = ::GetFileAttributesW(wide->c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return EISDIR;
  HANDLE file = ::CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return errnoFor(::GetLastError());
  const int error = readHandle(file, bytes);
  ::CloseHandle(file);
  return error;
}

int readStandardInput(std::string& bytes) {
  HANDLE handle = ::GetStdHandle(STD_INPUT_HANDLE);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return EBADF;
  return readHandle(handle, bytes);
}

bool onTerminal() {
  return isConsole(STD_INPUT_HANDLE) && isConsole(STD_OUTPUT_HANDLE);
}

int systemRandom(std::uint32_t& value) {
  // The null algorithm handle goes with this flag, which has the system choose the generator.
  const NTSTATUS status = ::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&value), sizeof value,
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  return BCRYPT_SUCCESS(status) ? 0 : EIO;
}

int writeFile(const std::string& path, std::string_view bytes, WritePolicy policy) {
  return writeWholeFile(path, bytes, policy);
}

// The path comes back as given when it cannot be widened or resolved, so the caller gets no error.
std::string absolutePath(const std::string& path) {
  const std::optional<std::wstring> wide = widen(path);
  if (!wide) return path;
  // With no buffer the call returns the size needed, the final NUL included; the second call
  // returns the length without it. For "C:\a" that is 5, then 4.
  const DWORD size = ::GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(wide->c_str(), size, full.data(), nullptr);
  // A length that reaches size means the full path grew between the calls, as when the current
  // directory changed, and full was not filled.
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return narrow(full);
}

int writeStandardOutput(std::string_view bytes) {
  return writeStandard(STD_OUTPUT_HANDLE, bytes);
}

int writeStandardError(std::string_view bytes) {
  return writeStandard(STD_ERROR_HANDLE, bytes);
}

int readWholeFile(const std::string& path, std::string& bytes) {
  const std::optional<std::wstring> wide = widen(path);
  if (!wide) return EILSEQ;
  // Sharing for writing lets this open a file that still has a writer, such as the reply file
  // while its handle is open; readFile's narrower sharing would fail there.
  HANDLE file = ::CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return errnoFor(::GetLastError());
  // Cleared only once the open has succeeded, so a failed open leaves the caller's bytes alone.
  bytes.clear();
  char buffer[65536];
  int error = 0;
  for (DWORD got = 0;;) {
    if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      error = errnoFor(::GetLastError());
      break;
    }
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  ::CloseHandle(file);
  return error;
}

int checkFolderTakesFiles(const std::string& folder) {
  // An empty folder stands for the current directory.
  const std::optional<std::wstring> wide = widen(folder.empty() ? "." : folder);
  if (!wide) return EILSEQ;
  const DWORD attributes = ::GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return errnoFor(::GetLastError());
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : ENOTDIR;
}

int openReplyFile(const std::string& path, ReplyFile& file) {
  const std::optional<std::wstring> wide = widen(path);
  if (!wide) return EILSEQ;
  // CREATE_ALWAYS empties an existing file. Others may read it while it is open, but not write to
  // it.
  HANDLE handle = ::CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return errnoFor(::GetLastError());
  // The handle travels as a ReplyFile value, which the append, cut and close functions cast back.
  // It is set only on success.
  file = reinterpret_cast<ReplyFile>(handle);
  return 0;
}

int appendToReplyFile(ReplyFile file, std::string_view bytes) {
  return writeHandle(reinterpret_cast<HANDLE>(file), bytes);
}

int cutReplyFile(ReplyFile file, std::uint64_t size) {
  HANDLE handle = reinterpret_cast<HANDLE>(file);
  // A pipe or device has no size to cut, so the request counts as done.
  if (::GetFileType(handle) != FILE_TYPE_DISK) return 0;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  // SetEndOfFile cuts at the file pointer, so the pointer moves first. It stays there, and later
  // appends continue from the cut.
  if (!::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle))
    return errnoFor(::GetLastError());
  return 0;
}

void closeReplyFile(ReplyFile file) {
  ::CloseHandle(reinterpret_cast<HANDLE>(file));
}

std::string keptRepliesPath() {
  const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
  // An empty result tells the caller there is no place for the file.
  if (local == nullptr || *local == L'\0') return {};
  const std::wstring folder = std::wstring(local) + L"\\nocturne";
  // The folder is already there on later runs, so that error is accepted.
  if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
    return {};
  return narrow(folder + L"\\last-replies.txt");
}

// Windows keeps no paper setting of libpaper's kind; PAPERSIZE still names one.
std::string paperConfiguration() {
  return {};
}

}  // namespace nocturne::cli::platform
