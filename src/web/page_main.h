// The program in a browser page: the dialogue drawn into the page's cell grid and read from its
// keys, the sheet saved into the page's own in-memory folder.
#pragma once

#include "flow/play_dialogue.h"

namespace nocturne {

// Plays the dialogue in the page; returns the exit status.
int runInPage(const PlayDialogue& play);

}  // namespace nocturne
