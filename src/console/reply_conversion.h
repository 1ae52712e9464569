// Turning the text of a reply into the text or the number a question asked for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nocturne {

// The text of a reply: leading blanks skipped, quoted or up to a comma, trailing blanks
// removed. Nothing when anything but blanks follows the text.
std::optional<std::string> convertTextReply(std::string_view reply);

struct NumberReply {
  enum class Status { ok, invalid, overflow };
  Status status = Status::ok;
  float value = 0;
};
NumberReply convertNumberReply(std::string_view reply);

}  // namespace nocturne
