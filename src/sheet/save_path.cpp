/*
 * Turns the two replies of the save dialogue into one path. The folder reply becomes a prefix and
 * the name, typed or numbered, is appended to it as plain text, so a separator has to be in the
 * prefix already. Either reply can fail its conversion to the file system's names, and the result
 * is then nothing.
 */
#include "sheet/save_path.h"

#include "console/cp437.h"

namespace nocturne {
namespace {

constexpr std::string_view kDefaultName = "char";
constexpr std::string_view kExtension = ".txt";
// A folder holds no more files than this; past it the last name is taken as it is.
constexpr int kMostNumbered = 1000000;

// The folder a non-empty reply names, in the file system's names.
std::optional<std::string> folderOf(std::string_view reply, SheetFileSystem& files) {
  std::optional<std::string> folder = files.systemName(cp437::toUtf8(reply));
  if (!folder) return std::nullopt;
  const std::string home = files.homeFolder();
  // Only "~" alone or before a separator means home: with home "/home/u", "~/x" becomes
  // "/home/u/x", while "~x" stays a name.
  const bool tilde = *folder == "~" || (folder->size() > 1 && folder->starts_with('~') &&
                                        files.separators().find((*folder)[1]) != std::string::npos);
  if (tilde && !home.empty()) folder->replace(0, 1, home);
  if (files.separators().find(folder->back()) == std::string::npos && files.isFolder(*folder))
    *folder += files.separator();
  return folder;
}

}  // namespace

std::optional<std::string> savePath(std::string_view folderReply, std::string_view nameReply,
                                    SheetFileSystem& files, bool freeDefaultName) {
  const std::optional<std::string> folder =
      folderReply.empty() ? files.defaultFolder() : folderOf(folderReply, files);
  if (!folder) return std::nullopt;
  if (!nameReply.empty()) {
    const std::optional<std::string> name =
        files.systemName(cp437::toUtf8(std::string(nameReply) + std::string(kExtension)));
    if (!name) return std::nullopt;
    return *folder + *name;
  }
  std::string path;
  for (int k = 1; k <= kMostNumbered; ++k) {
    path = *folder + std::string(kDefaultName) + std::to_string(k) + std::string(kExtension);
    // Without freeDefaultName the loop stops at k = 1, whether or not char1.txt exists.
    if (!freeDefaultName || !files.exists(path)) break;
  }
  return path;
}

}  // namespace nocturne
