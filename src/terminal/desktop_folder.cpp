#include "terminal/desktop_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string_view>

#include "console/fd_io.h"

namespace nocturne {
namespace {

constexpr std::string_view kDesktopKey = "XDG_DESKTOP_DIR";
// A user-dirs.dirs file holds a few short lines; what lies past this is not read.
constexpr std::size_t kMostRead = 64 * 1024;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// One value of user-dirs.dirs: "$HOME/Desktop" or "/an/absolute/path", in double quotes, with
// backslash escapes. Anything else names no folder.
std::optional<std::string> userDirsValue(std::string_view text, const std::string& home) {
  if (text.size() < 2 || text.front() != '"') return std::nullopt;
  std::string value;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '"') break;
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    value += text[i];
  }
  constexpr std::string_view kHome = "$HOME";
  if (value.starts_with(kHome) && (value.size() == kHome.size() || value[kHome.size()] == '/')) {
    if (home.empty()) return std::nullopt;
    return home + value.substr(kHome.size());
  }
  if (!value.starts_with('/')) return std::nullopt;
  return value;
}

// The desktop entry of the user's user-dirs.dirs file, when there is one.
std::optional<std::string> userDirsDesktop(const std::string& home) {
  std::string config = environment("XDG_CONFIG_HOME");
  if (!config.starts_with('/')) {
    if (home.empty()) return std::nullopt;
    config = home + "/.config";
  }
  // Read with the descriptor calls, not a file stream: a stream would set up the C++ locale
  // machinery, a sizeable share of the program's memory, for these few lines.
  std::string text;
  if (const int fd = ::open((config + "/user-dirs.dirs").c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    char chunk[4096];
    for (io::ReadResult got;
         text.size() < kMostRead && (got = io::readSome(fd, chunk, sizeof chunk)).bytes > 0;)
      text.append(chunk, got.bytes);
    ::close(fd);
  }
  std::optional<std::string> found;
  for (std::string_view rest, left = text; !left.empty();) {
    const std::size_t end = left.find('\n');
    rest = left.substr(0, end);
    left.remove_prefix(end == std::string_view::npos ? left.size() : end + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (!rest.starts_with(kDesktopKey) || rest.substr(kDesktopKey.size(), 1) != "=") continue;
    found = userDirsValue(rest.substr(kDesktopKey.size() + 1), home);  // the last entry counts
  }
  return found;
}

bool isFolder(const std::string& path) {
  struct stat status {};
  return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string withSeparator(std::string folder) {
  if (!folder.ends_with('/')) folder += '/';
  return folder;
}

}  // namespace

std::string desktopFolder() {
  const std::string home = environment("HOME");
  std::optional<std::string> named = environment(kDesktopKey.data());
  if (!named->starts_with('/')) named = userDirsDesktop(home);
  if (named && isFolder(*named)) return withSeparator(*named);
  if (!home.empty() && isFolder(home + "/Desktop")) return withSeparator(home + "/Desktop");
  return {};
}

}  // namespace nocturne
