/*
 * Shows the sheets in turn on one console; a ProgramExit skips the rest, but the last screen is
 * still presented and flushed.
 */
#include "flow/show_sheets.h"

#include "console/console.h"
#include "console/program_exit.h"
#include "sheet/sheet.h"

namespace nocturne {

int showSheets(Keyboard& keyboard, Display& display, bool interactive,
               const std::vector<ReadCharacter>& characters) {
  Console console(keyboard, display, interactive);
  keyboard.beforeWaiting([&display] { display.flush(); });
  int status = 0;
  try {
    for (const ReadCharacter& one : characters) {
      console.clearScreen();
      showSheet(console, one.character);
    }
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  try {
    console.present();
    display.flush();
  } catch (const ProgramExit& exit) {
    // The first failure counts: a status from the loop is not replaced.
    if (status == 0) status = exit.status;
  }
  return status;
}

}  // namespace nocturne
