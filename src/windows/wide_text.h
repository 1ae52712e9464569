// UTF-8 and the UTF-16 of the wide Windows calls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nocturne {

// Nothing when the text is not valid UTF-8.
std::optional<std::wstring> widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace nocturne
