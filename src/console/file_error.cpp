/*
 * Turns the errno of a failed file operation into a short fixed message, by searching a constant
 * table with a general text to fall back on.
 */
#include "console/file_error.h"

#include <array>
#include <cerrno>

namespace nocturne {
namespace {

struct ErrorMessage {
  int error;
  std::string_view message;
};

constexpr std::string_view kOtherError = "Device I/O error";

// Several causes share one text. The array's size is deduced from its rows, so a new cause needs
// only its own row.
constexpr std::array kErrorMessages = {
    ErrorMessage{ENOENT, "Path not found"},
    ErrorMessage{ENOTDIR, "Path not found"},
    ErrorMessage{EACCES, "Path/File access error"},
    ErrorMessage{EISDIR, "Path/File access error"},
    ErrorMessage{EPERM, "Path/File access error"},
    ErrorMessage{EROFS, "Permission denied"},
    ErrorMessage{ETXTBSY, "Permission denied"},
    ErrorMessage{EBUSY, "Permission denied"},
    ErrorMessage{EMFILE, "Too many files"},
    ErrorMessage{ENFILE, "Too many files"},
    ErrorMessage{EMLINK, "Too many files"},
    ErrorMessage{ENAMETOOLONG, "Bad file name"},
    ErrorMessage{EINVAL, "Bad file name"},
    ErrorMessage{EILSEQ, "Bad file name"},
    ErrorMessage{ENOSPC, "Disk full"},
    ErrorMessage{EFBIG, "Disk full"},  // past the file size limit
#ifdef EDQUOT
    ErrorMessage{EDQUOT, "Disk full"},
#endif
    ErrorMessage{ELOOP, "Path not found"},  // links that lead round in a circle
    ErrorMessage{kDeviceName, "Bad file name"},
    ErrorMessage{kDiskNotReady, "Disk not ready"},
    ErrorMessage{kUnknownMedia, "Disk-media error"},
    ErrorMessage{ENXIO, "Device unavailable"},
    ErrorMessage{ENODEV, "Device unavailable"},
};

}  // namespace

// Rows are tried from the top, so if two names have the same number on some platform, the earlier
// row decides. The result views a string literal and stays valid for the whole run.
std::string_view fileErrorMessage(int error) {
  for (const ErrorMessage& entry : kErrorMessages)
    if (entry.error == error) return entry.message;
  return kOtherError;
}

}  // namespace nocturne
