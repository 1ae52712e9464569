// Everything a descriptor gives until its end of file (or a failed read).
#pragma once

#include <unistd.h>

#include <cstddef>
#include <string>

namespace nocturne::testing {

inline std::string readToEnd(int fd) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(n));
  return bytes;
}

}  // namespace nocturne::testing
