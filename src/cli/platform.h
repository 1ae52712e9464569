// What the command line needs of the system, one small call each: POSIX here (posix_platform.cpp),
// the Win32 API on Windows (windows_platform.cpp). Failures are errno values, whose
// messages the reports give; paths are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sheet/sheet_file_system.h"

namespace nocturne::cli::platform {

// Four bytes from the system's random source: 0, or the errno of the failure.
int systemRandom(std::uint32_t& value);

// Writes a file whole, through the platform's one file writer: a file already there is kept
// (EEXIST) or replaced as the policy says, and a failure leaves it as it was. 0, or the errno
// of the failure.
int writeFile(const std::string& path, std::string_view bytes, WritePolicy policy);

// The path from the root: a relative one as seen from the current folder. As it was when the
// current folder cannot be read.
std::string absolutePath(const std::string& path);

// All of the bytes to standard output or standard error, unchanged: 0, or the errno (EPIPE for
// a reader that has gone).
int writeStandardOutput(std::string_view bytes);
int writeStandardError(std::string_view bytes);

// A whole file's bytes: 0, or the errno of the failure.
int readWholeFile(const std::string& path, std::string& bytes);

// 0 when new files can be made in the folder (empty: the current one); else the errno of the
// reason (ENOENT, ENOTDIR, EACCES...).
int checkFolderTakesFiles(const std::string& folder);

// The file a dialogue keeps its replies in, written line by line as they come: emptied, or
// made for its owner only. 0, or the errno; the handle is set on success.
using ReplyFile = std::intptr_t;
int openReplyFile(const std::string& path, ReplyFile& file);
int appendToReplyFile(ReplyFile file, std::string_view bytes);
// Cuts the file to its first size bytes; what is not a regular file stays as it is.
int cutReplyFile(ReplyFile file, std::uint64_t size);
void closeReplyFile(ReplyFile file);
// Where a dialogue on a terminal keeps its replies, its folders made for the owner only:
// nocturne/last-replies.txt in $XDG_STATE_HOME, or ~/.local/state, or on Windows
// %LOCALAPPDATA%. Empty when there is no such folder.
std::string keptRepliesPath();

// The system's paper configuration file as it is (libpaper's /etc/papersize, or the file
// PAPERCONF names); empty where there is none, as on Windows.
std::string paperConfiguration();

// A file's bytes, or standard input's to its end, whole: 0, or the errno of the failure (EISDIR
// for a folder).
int readFile(const std::string& path, std::string& bytes);
int readStandardInput(std::string& bytes);

// Standard input and standard output are both terminals (consoles).
bool onTerminal();

}  // namespace nocturne::cli::platform
