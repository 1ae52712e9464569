// The text reply conversion on any bytes: an accepted text is always a piece of the reply as
// typed; an unquoted text holds no comma and a quoted one no quote character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/reply_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> text = nocturne::convertTextReply(reply);
  if (!text) return 0;
  if (reply.find(*text) == std::string_view::npos) std::abort();
  // An unquoted text runs to a comma at most, so an accepted one never holds a comma unless
  // the reply was quoted.
  const std::size_t start = reply.find_first_not_of(" \t\n");
  const bool quoted = start != std::string_view::npos && reply[start] == '"';
  if (!quoted && text->find(',') != std::string::npos) std::abort();
  if (quoted && text->find('"') != std::string::npos) std::abort();
  return 0;
}
