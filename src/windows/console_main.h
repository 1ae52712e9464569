// The whole program on Windows: on the console it was started on, or over redirected standard
// input and output; returns the exit status.
#pragma once

#include "flow/play_dialogue.h"

namespace nocturne {

// Plays the dialogue on the keyboard and display chosen for the standard handles; the
// console's modes are given back before this returns. accessible: the line-by-line mode for
// screen readers was asked for.
int runOnConsole(const PlayDialogue& play, bool accessible = false);

}  // namespace nocturne
