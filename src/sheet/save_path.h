// Where a save goes, from the folder and name replies as the user means them: an empty folder
// is the default one, "~" the home folder, an existing folder named without its final separator
// that folder; an empty name "char1", or on a terminal the first of char1, char2... that is
// free. Anything else is joined as typed: a folder reply that names no folder starts the name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sheet/sheet_file_system.h"

namespace nocturne {

// The replies are code page 437 text. freeDefaultName: an empty name reply takes the first
// free name instead of replacing char1.txt. The path is the file system's own; nothing when
// a reply holds a character its names cannot.
std::optional<std::string> savePath(std::string_view folderReply, std::string_view nameReply,
                                    SheetFileSystem& files, bool freeDefaultName);

}  // namespace nocturne
