/*
 * Counts the bytes handed to the reply file, so a resume point is a remembered count and going
 * back is a cut to that size.
 */
#include "cli/reply_log.h"

namespace nocturne::cli {

ReplyLog::~ReplyLog() {
  if (open_) platform::closeReplyFile(file_);
}

int ReplyLog::open(const std::string& path) {
  if (const int error = platform::openReplyFile(path, file_); error != 0) return error;
  open_ = true;
  path_ = path;
  return 0;
}

void ReplyLog::line(std::string_view utf8) {
  if (!open_ || writeError_ != 0) return;
  std::string text(utf8);
  text += '\n';
  writeError_ = platform::appendToReplyFile(file_, text);
  written_ += text.size();
}

void ReplyLog::markResumePoint() {
  resumePoint_ = written_;
  marked_ = true;
}

int ReplyLog::cutAtResumePoint() {
  // Without a mark resumePoint_ is still 0, and cutting there would empty the file.
  if (!open_ || !marked_) return 0;
  return platform::cutReplyFile(file_, resumePoint_);
}

}  // namespace nocturne::cli
