#include "sheet/save_sheet.h"

#include <array>
#include <cerrno>
#include <string_view>

#include "console/file_error.h"
#include "sheet/save_path.h"
#include "sheet/sheet_layout.h"

namespace nocturne {
namespace {

constexpr std::string_view kSaveQuestion = "Do you want to save the character to a file?";
constexpr std::string_view kFolderQuestion =
    "Where do you want the file to be saved? (default is the desktop)";
constexpr std::string_view kNameQuestion =
    "What do you want the file to be called? (default is CHAR1)";

// The file is written in two phases: the layout's first part to new content, then the rest
// appended after reopening it; only then does the new content replace the file.
struct Phase {
  bool append;
  std::size_t firstLine;  // index into the file lines
  std::size_t endLine;
};
constexpr std::array<Phase, 2> kPhases = {
    {{false, 0, kFileFirstPartLines}, {true, kFileFirstPartLines, kFileLineCount}}};

// Where the fatal report places each file operation that can fail.
constexpr FailSite kOpenForWritingSite{0x0002, 0x0112};
constexpr FailSite kOpenForAppendingSite{0x0002, 0x0168};
constexpr FailSite kWriteSite{0x0002, 0x01C6};
constexpr FailSite kCloseSite{0x0002, 0x0224};

// A failure drops what was written, the file staying as it was, and ends with the report.
[[noreturn]] void fail(Console& console, SheetFileSystem& files, const std::string& path, int error,
                       FailSite site) {
  files.discard(path);
  console.stopWithError(fileErrorMessage(error), site);
}

// A name chosen because it was free may be taken by another program before the sheet is in
// place: then the next free one is tried, this many times.
constexpr int kMostNameRaces = 100;

// A new file: true when its name was taken meanwhile (nothing is left of the save then).
bool nameTaken(SheetFileSystem& files, const std::string& path, bool newFile, int error) {
  if (!newFile || error != EEXIST) return false;
  files.discard(path);
  return true;
}

// False when the new file's name was taken meanwhile; any other failure ends with the report.
bool writePhase(Console& console, SheetFileSystem& files, const std::string& path,
                const std::string& bytes, bool append, bool newFile) {
  const SheetFileSystem::Opened file =
      append ? files.openForAppending(path)
             : (newFile ? files.openNewForWriting(path) : files.openForWriting(path));
  if (nameTaken(files, path, newFile, file.error)) return false;
  if (file.error != 0)
    fail(console, files, path, file.error, append ? kOpenForAppendingSite : kOpenForWritingSite);
  if (const int error = files.write(file.handle, bytes); error != 0) {
    files.close(file.handle);  // the write's cause is the one reported
    fail(console, files, path, error, kWriteSite);
  }
  if (const int error = files.close(file.handle); error != 0)
    fail(console, files, path, error, kCloseSite);
  return true;
}

// The sheet at the path; false when, for a new file, the name was taken meanwhile.
bool writeSheet(Console& console, const Character& character, SheetFileSystem& files,
                const std::string& path, bool newFile) {
  for (const Phase& phase : kPhases)
    if (!writePhase(console, files, path, fileBytes(character, phase.firstLine, phase.endLine),
                    phase.append, newFile))
      return false;
  // Putting the new file in place finishes what the last close began.
  const int error = files.commit(path);
  if (nameTaken(files, path, newFile, error)) return false;
  if (error != 0) fail(console, files, path, error, kCloseSite);
  return true;
}

}  // namespace

void saveSheet(Console& console, const Character& character, SheetFileSystem& files) {
  if (!askYesNo(console, kSaveQuestion)) return;
  std::string folder = console.askText(kFolderQuestion);
  std::string name = console.askText(kNameQuestion);
  // On a terminal a bare Enter never replaces an earlier character; scripts keep char1.txt.
  const bool freeName = name.empty() && console.interactive();
  for (int attempt = 0;; ++attempt) {
    const std::optional<std::string> path = savePath(folder, name, files, freeName);
    if (!path) console.stopWithError(fileErrorMessage(EILSEQ), kOpenForWritingSite);
    if (writeSheet(console, character, files, *path, freeName && attempt < kMostNameRaces)) return;
  }
}

}  // namespace nocturne
