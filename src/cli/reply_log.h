// The file the replies of a dialogue are kept in: each line written as it comes, so that a run
// stopped by Ctrl+C, a kill or a fatal report keeps what was typed; cut back to the save offer
// when a replay is to bring the dialogue back there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/platform.h"
#include "console/kept_replies.h"

namespace nocturne::cli {

class ReplyLog final : public ReplySink {
 public:
  ReplyLog() = default;
  ReplyLog(const ReplyLog&) = delete;
  ReplyLog& operator=(const ReplyLog&) = delete;
  ~ReplyLog() override;

  // Starts the file afresh: 0, or the errno of the failure.
  int open(const std::string& path);
  bool isOpen() const { return open_; }
  const std::string& path() const { return path_; }

  void line(std::string_view utf8) override;
  void markResumePoint() override;
  bool resumePointMarked() const { return marked_; }
  // The file as it was at the resume point: 0, or the errno of the failure.
  int cutAtResumePoint();
  // The first write that failed: its errno, or 0.
  int writeError() const { return writeError_; }

 private:
  platform::ReplyFile file_ = 0;
  bool open_ = false;
  std::string path_;
  std::uint64_t written_ = 0;
  std::uint64_t resumePoint_ = 0;
  bool marked_ = false;
  int writeError_ = 0;
};

}  // namespace nocturne::cli
