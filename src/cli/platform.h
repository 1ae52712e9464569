// What the command line needs of the system, one small call each: POSIX here (posix_platform.cpp),
// the Win32 API on Windows (windows_platform.cpp). Failures are errno values, whose
// messages the reports give; paths are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nocturne::cli::platform {

// Four bytes from the system's random source: 0, or the errno of the failure.
int systemRandom(std::uint32_t& value);

// Writes a file whole. Without replace, an existing file is left alone (EEXIST: it is created
// exclusively); with it, the new content goes to a temporary file beside it that then takes its
// name, so the old content stays until the new one is complete. 0, or the errno of the failure;
// a partly written file is removed.
int writeFile(const std::string& path, std::string_view bytes, bool replace);

// All of the bytes to standard output or standard error, unchanged: 0, or the errno (EPIPE for
// a reader that has gone).
int writeStandardOutput(std::string_view bytes);
int writeStandardError(std::string_view bytes);

}  // namespace nocturne::cli::platform
