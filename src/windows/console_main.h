// The whole program on Windows: on the console it was started on, or over redirected standard
// input and output; returns the exit status.
#pragma once

namespace nocturne {

int runOnConsole();

}  // namespace nocturne
