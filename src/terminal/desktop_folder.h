// Where a save goes when the folder reply is empty, on POSIX systems: the desktop folder the
// user's environment names ($XDG_DESKTOP_DIR, else the DESKTOP entry of the user-dirs.dirs file
// under $XDG_CONFIG_HOME or ~/.config) if it exists, else ~/Desktop if it exists, else the
// current folder.
#pragma once

#include <string>

namespace nocturne {

// The folder with a final "/", or empty for the current folder.
std::string desktopFolder();

}  // namespace nocturne
