// The message the fatal report gives for the cause of a failed file operation (reading the
// replies, saving the sheet).
#pragma once

#include <string_view>

namespace nocturne {

// The message for an errno: "Device I/O error" for any cause not listed.
std::string_view fileErrorMessage(int error);

}  // namespace nocturne
