#include "sheet/save_sheet.h"

#include <array>
#include <cerrno>
#include <string_view>

#include "console/file_error.h"
#include "sheet/save_path.h"
#include "sheet/sheet_layout.h"

namespace nocturne {
namespace {

constexpr std::string_view kSaveQuestion = "Do you want to save the character to a file? (Y/N)";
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

void writePhase(Console& console, SheetFileSystem& files, const std::string& path,
                const std::string& bytes, bool append) {
  const SheetFileSystem::Opened file =
      append ? files.openForAppending(path) : files.openForWriting(path);
  if (file.error != 0)
    fail(console, files, path, file.error, append ? kOpenForAppendingSite : kOpenForWritingSite);
  if (const int error = files.write(file.handle, bytes); error != 0) {
    files.close(file.handle);  // the write's cause is the one reported
    fail(console, files, path, error, kWriteSite);
  }
  if (const int error = files.close(file.handle); error != 0)
    fail(console, files, path, error, kCloseSite);
}

}  // namespace

void saveSheet(Console& console, const Character& character, SheetFileSystem& files) {
  if (upperCase(console.askText(kSaveQuestion)) != "Y") return;
  std::string folder = console.askText(kFolderQuestion);
  std::string name = console.askText(kNameQuestion);
  // On a terminal a bare Enter never replaces an earlier character; scripts keep char1.txt.
  const std::optional<std::string> built = savePath(folder, name, files, console.interactive());
  if (!built) console.stopWithError(fileErrorMessage(EILSEQ), kOpenForWritingSite);
  const std::string& path = *built;
  for (const Phase& phase : kPhases)
    writePhase(console, files, path, fileBytes(character, phase.firstLine, phase.endLine),
               phase.append);
  // Putting the new file in place finishes what the last close began.
  if (const int error = files.commit(path); error != 0)
    fail(console, files, path, error, kCloseSite);
}

}  // namespace nocturne
