#include "console/reply_conversion.h"

namespace nocturne {

// placeholders
std::optional<std::string> convertTextReply(std::string_view reply) { return std::string(reply); }
NumberReply convertNumberReply(std::string_view) { return {}; }

}  // namespace nocturne
