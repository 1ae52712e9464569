/*
 * Checks fileErrorMessage against a table that pairs error numbers, named constants with a k
 * prefix beside the errno values, with the exact text each must give.
 */
#include "console/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>

namespace nocturne {
namespace {

TEST(FileErrorMessage, NamesTheCauseOfEachErrno) {
  const std::map<int, std::string> messages = {
      {ENOENT, "Path not found"},
      {ENOTDIR, "Path not found"},
      {EACCES, "Path/File access error"},
      {EISDIR, "Path/File access error"},
      {EPERM, "Path/File access error"},
      {EROFS, "Permission denied"},
      {ETXTBSY, "Permission denied"},
      {EBUSY, "Permission denied"},
      {EMFILE, "Too many files"},
      {ENFILE, "Too many files"},
      {EMLINK, "Too many files"},
      {ENAMETOOLONG, "Bad file name"},
      {EINVAL, "Bad file name"},
      {EILSEQ, "Bad file name"},
      {ENOSPC, "Disk full"},
#ifdef EDQUOT  // the Windows runtime has none
      {EDQUOT, "Disk full"},
#endif
      {kDiskNotReady, "Disk not ready"},
      {kUnknownMedia, "Disk-media error"},
      {ENXIO, "Device unavailable"},
      {ELOOP, "Path not found"},
      {kDeviceName, "Bad file name"},
      {ENODEV, "Device unavailable"},
      {EIO, "Device I/O error"},
      {EINTR, "Device I/O error"},
      {EFBIG, "Disk full"},
      {0, "Device I/O error"},
  };
  // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run lists every wrong
  // entry. The number is printed because several entries share a text. Even 0 has a text to give,
  // "Device I/O error".
  for (const auto& [error, message] : messages)
    EXPECT_EQ(fileErrorMessage(error), message) << error;
}

}  // namespace
}  // namespace nocturne
