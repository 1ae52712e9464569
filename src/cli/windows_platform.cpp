// What the command line needs of the system, on Windows: the random source is BCryptGenRandom,
// files are reached through the wide calls, and standard output and error are written through
// their handles, so the bytes go out unchanged (no text-mode line ends) as on POSIX.
#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <algorithm>
#include <cerrno>

#include "cli/platform.h"
#include "windows/wide_text.h"
#include "windows/windows_file_system.h"

namespace nocturne::cli::platform {
namespace {

int writeHandle(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    if (!::WriteFile(handle, bytes.data(), size, &written, nullptr)) {
      const DWORD error = ::GetLastError();
      return error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA ? EPIPE : errnoFor(error);
    }
    if (written == 0) return EIO;
    bytes.remove_prefix(written);
  }
  return 0;
}

int writeStandard(DWORD which, std::string_view bytes) {
  HANDLE handle = ::GetStdHandle(which);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return EBADF;
  return writeHandle(handle, bytes);
}

// A new file, or EEXIST when there is one of that name.
int writeNewFile(const std::string& path, std::string_view bytes) {
  const std::optional<std::wstring> wide = widen(path);
  if (!wide) return EILSEQ;
  HANDLE file = ::CreateFileW(wide->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return errnoFor(::GetLastError());
  int error = writeHandle(file, bytes);
  if (!::CloseHandle(file) && error == 0) error = errnoFor(::GetLastError());
  if (error != 0) ::DeleteFileW(wide->c_str());
  return error;
}

}  // namespace

int systemRandom(std::uint32_t& value) {
  const NTSTATUS status = ::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&value), sizeof value,
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  return BCRYPT_SUCCESS(status) ? 0 : EIO;
}

int writeFile(const std::string& path, std::string_view bytes, bool replace) {
  if (!replace) return writeNewFile(path, bytes);
  // The save's own way: a temporary file beside the target, moved over it once complete.
  WindowsFileSystem files;
  const SheetFileSystem::Opened opened = files.openForWriting(path);
  if (opened.error != 0) return opened.error;
  int error = files.write(opened.handle, bytes);
  if (const int closed = files.close(opened.handle); error == 0) error = closed;
  if (error != 0) {
    files.discard(path);
    return error;
  }
  return files.commit(path);
}

int writeStandardOutput(std::string_view bytes) {
  return writeStandard(STD_OUTPUT_HANDLE, bytes);
}

int writeStandardError(std::string_view bytes) {
  return writeStandard(STD_ERROR_HANDLE, bytes);
}

}  // namespace nocturne::cli::platform
