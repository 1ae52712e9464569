#include "terminal/desktop_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

namespace nocturne {
namespace {

constexpr std::string_view kDesktopKey = "XDG_DESKTOP_DIR";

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
  std::ifstream in(config + "/user-dirs.dirs");
  std::optional<std::string> found;
  for (std::string line; std::getline(in, line);) {
    std::string_view rest = line;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (!rest.starts_with(kDesktopKey) || rest.substr(kDesktopKey.size(), 1) != "=") continue;
    found = userDirsValue(rest.substr(kDesktopKey.size() + 1), home);  // the last entry counts
  }
  return found;
}

bool isFolder(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(path, error);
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
