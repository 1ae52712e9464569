// Thrown by the console to end the program (the break key, the fatal report, the end of input
// during a key wait). The entry point catches it, restores the terminal and exits with status.
#pragma once

namespace nocturne {

struct ProgramExit {
  int status = 0;
};

}  // namespace nocturne
