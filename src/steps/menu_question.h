// A menu question that a caller may answer before it is asked: the text the question shows
// before its "? " (on the row itself, or on the row above when the prompt is empty) and the
// names of its menu's entries as the menu spells them, menu number k being entry k - 1.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nocturne {

struct MenuQuestion {
  std::string_view question;
  std::vector<std::string> names;
};

}  // namespace nocturne
