// The file operations that saving the sheet needs, behind a seam so that tests can make each of
// them fail, and the default folder. Each platform layer has its own implementation (the POSIX
// one in terminal/, the Windows one in windows/).
//
// A save replaces the file all at once or not at all: the two phases write new content, which
// commit puts in the file's place; a failure discards it and leaves the file as it was. A file
// system that writes the file directly needs neither (the defaults).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nocturne {

// What writing a whole file does with a file already at the path: keep it (the write fails with
// EEXIST, also when the file appears meanwhile) or replace it, as the save does.
enum class WritePolicy { keepExisting, replace };

class SheetFileSystem {
 public:
  using Handle = int;
  struct Opened {
    Handle handle = -1;
    int error = 0;  // 0, or the errno of the failure (nothing is open then)
  };

  virtual ~SheetFileSystem() = default;
  // Starts the file's new content, empty.
  virtual Opened openForWriting(const std::string& path) = 0;
  // The same for a file that must not replace one: EEXIST when there is one at the path, and
  // from the commit when one has appeared there meanwhile.
  virtual Opened openNewForWriting(const std::string& path) { return openForWriting(path); }
  // Goes on with the content started, positioned at its end.
  virtual Opened openForAppending(const std::string& path) = 0;
  // Writes all of bytes; 0, or the errno of the failure.
  virtual int write(Handle handle, std::string_view bytes) = 0;
  // Ends a phase's writing whatever happens; 0, or the errno of a failure (data may be lost).
  // The handle is released, or kept by the file system for the next phase until the commit or
  // the discard.
  virtual int close(Handle handle) = 0;
  // The new content, written and closed, becomes the file; 0, or the errno of the failure
  // (the file is then as it was).
  virtual int commit(const std::string& /*path*/) { return 0; }
  // The new content is dropped; the file stays as it was.
  virtual void discard(const std::string& /*path*/) {}
  // The folder an empty folder reply stands for, ending in a separator, as a path of this file
  // system (the user's desktop); empty for the current folder.
  virtual std::string defaultFolder() { return {}; }

  // What the save's replies are read against. Paths here are the file system's own: names in
  // the character set it keeps them in.
  virtual bool exists(const std::string& /*path*/) { return false; }
  virtual bool isFolder(const std::string& /*path*/) { return false; }
  // The folder "~" stands for, without a final separator; empty where a reply's "~" is a name.
  virtual std::string homeFolder() { return {}; }
  // The separator a folder's name ends in; also accepted, the other characters of separators().
  virtual char separator() const { return '/'; }
  virtual std::string_view separators() const { return "/"; }
  // A name typed in UTF-8 as the file system keeps it; nothing when its character set lacks one
  // of the characters.
  virtual std::optional<std::string> systemName(std::string_view utf8) { return std::string(utf8); }
};

}  // namespace nocturne
