// What the command line needs of the system, one small call each: POSIX here (posix_platform.cpp),
// the Win32 API on Windows (windows_platform.cpp). Failures are errno values, whose
// messages the reports give; paths are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sheet/sheet_file_system.h"

namespace nocturne::cli::platform {

// Four bytes from the system's random source: 0, or the errno of the failure.
int systemRandom(std::uint32_t& value);

// Writes a file whole, through the platform's one file writer: a file already there is kept
// (EEXIST) or replaced as the policy says, and a failure leaves it as it was. 0, or the errno
// of the failure.
int writeFile(const std::string& path, std::string_view bytes, WritePolicy policy);

// The path from the root: a relative one as seen from the current folder. As it was when the
// current folder cannot be read.
std::string absolutePath(const std::string& path);

// All of the bytes to standard output or standard error, unchanged: 0, or the errno (EPIPE for
// a reader that has gone).
int writeStandardOutput(std::string_view bytes);
int writeStandardError(std::string_view bytes);

// The system's paper configuration file as it is (libpaper's /etc/papersize, or the file
// PAPERCONF names); empty where there is none, as on Windows.
std::string paperConfiguration();

}  // namespace nocturne::cli::platform
