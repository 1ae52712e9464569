// A text the program echoes in a message, in single quotes, shown so that the terminal only
// displays it: control bytes (C0, DEL and C1, which could move the cursor, set the title or
// start a sequence), the marks that reorder text and bytes that are not UTF-8 are written as
// escapes (\e, \t, \x7f, \u009b, \u202e), the rest as it is.
#pragma once

#include <string>
#include <string_view>

namespace nocturne::cli {

std::string quotedText(std::string_view text);

}  // namespace nocturne::cli
