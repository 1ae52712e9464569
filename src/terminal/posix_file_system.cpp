/*
 * Keeps one FileWriter per path from opening to commit or discard, so that several calls share one
 * unfinished save. The opening calls create the writer, appending finds it again by the same path
 * string, and writes go straight to its descriptor. Closing a handle changes nothing; the commit
 * puts the content in place.
 */
#include "terminal/posix_file_system.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "console/fd_io.h"
#include "terminal/desktop_folder.h"

namespace nocturne {

SheetFileSystem::Opened PosixFileSystem::openForWriting(const std::string& path) {
  return open(path, WritePolicy::replace);
}

SheetFileSystem::Opened PosixFileSystem::openNewForWriting(const std::string& path) {
  return open(path, WritePolicy::keepExisting);
}

SheetFileSystem::Opened PosixFileSystem::open(const std::string& path, WritePolicy policy) {
  // An unfinished save to this path is dropped first, so the entry below is a fresh writer.
  discard(path);
  FileWriter& file = saves_[path];
  if (const int error = file.open(path, policy); error != 0) {
    saves_.erase(path);
    return {-1, error};
  }
  return {file.descriptor(), 0};
}

SheetFileSystem::Opened PosixFileSystem::openForAppending(const std::string& path) {
  const auto it = saves_.find(path);
  if (it == saves_.end() || !it->second.isOpen()) return {-1, ENOENT};
  return {it->second.descriptor(), 0};
}

int PosixFileSystem::write(Handle handle, std::string_view bytes) {
  return io::writeAll(handle, bytes);
}

int PosixFileSystem::close(Handle) {
  return 0;
}

int PosixFileSystem::commit(const std::string& path) {
  const auto it = saves_.find(path);
  if (it == saves_.end()) return 0;
  const int error = it->second.commit();
  // The entry goes even when the commit failed: another try must open and write again.
  saves_.erase(it);
  return error;
}

void PosixFileSystem::discard(const std::string& path) {
  saves_.erase(path);  // the writer drops what it holds
}

std::string PosixFileSystem::defaultFolder() {
  return desktopFolder();
}

bool PosixFileSystem::exists(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a link whose target is missing still exists here.
  return ::lstat(path.c_str(), &st) == 0;
}

bool PosixFileSystem::isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string PosixFileSystem::homeFolder() {
  const char* home = std::getenv("HOME");
  // "/home/ann//" becomes "/home/ann" but "/" stays; an unset HOME gives an empty string.
  std::string folder = home ? home : "";
  while (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
  return folder;
}

std::optional<std::string> PosixFileSystem::systemName(std::string_view utf8) {
  if (!names_) names_ = CharacterSet::fromLocale(conversions_);
  return names_->encode(utf8);
}

}  // namespace nocturne
