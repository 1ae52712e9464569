// The program's arguments on Windows, in UTF-8: the wide command line split as the C runtime
// splits it, the program's name first.
#pragma once

#include <string>
#include <vector>

namespace nocturne {

std::vector<std::string> commandLineArguments();

}  // namespace nocturne
