// The file system the sheet is saved to on POSIX systems, with the user's desktop as the
// default folder. Each save is one FileWriter, which replaces the file: both phases write
// through the one descriptor it opens, and the commit puts the new content in place.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "sheet/sheet_file_system.h"
#include "terminal/character_set.h"
#include "terminal/file_writer.h"

namespace nocturne {

class PosixFileSystem : public SheetFileSystem {
 public:
  // Names typed are written in the locale's character set, reached as conversions allow.
  explicit PosixFileSystem(CharacterSet::Conversions conversions = CharacterSet::Conversions::iconv)
      : conversions_(conversions) {}
  Opened openForWriting(const std::string& path) override;
  Opened openNewForWriting(const std::string& path) override;
  // The descriptor of the first phase, positioned at its end.
  Opened openForAppending(const std::string& path) override;
  int write(Handle handle, std::string_view bytes) override;
  // The descriptor stays with the save until its commit or discard.
  int close(Handle handle) override;
  int commit(const std::string& path) override;
  void discard(const std::string& path) override;
  // desktopFolder() of the environment the program runs in.
  std::string defaultFolder() override;
  bool exists(const std::string& path) override;
  bool isFolder(const std::string& path) override;
  // $HOME, without a final slash.
  std::string homeFolder() override;
  std::optional<std::string> systemName(std::string_view utf8) override;

 private:
  Opened open(const std::string& path, WritePolicy policy);
  std::map<std::string, FileWriter> saves_;  // by the path asked for
  CharacterSet::Conversions conversions_;
  std::optional<CharacterSet> names_;  // the locale's set, read at the first name
};

}  // namespace nocturne
