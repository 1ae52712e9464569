/*
 * Splits the process's wide command line with CommandLineToArgvW and narrows each piece to UTF-8;
 * the list is never empty, because a failed split still gives the program's name.
 */
#include "windows/arguments.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "windows/wide_text.h"

namespace nocturne {

std::vector<std::string> commandLineArguments() {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (!wide) return {"nocturne"};
  for (int i = 0; i < count; ++i) arguments.push_back(narrow(wide[i]));
  ::LocalFree(wide);
  if (arguments.empty()) arguments.emplace_back("nocturne");
  return arguments;
}

}  // namespace nocturne
