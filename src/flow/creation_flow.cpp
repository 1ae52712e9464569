#include "flow/creation_flow.h"

#include <array>

#include "console/program_exit.h"
#include "flow/confirm_step.h"
#include "sheet/save_sheet.h"
#include "sheet/sheet.h"
#include "steps/abilities.h"
#include "steps/attributes.h"
#include "steps/backgrounds.h"
#include "steps/derangement.h"
#include "steps/disciplines.h"
#include "steps/identity.h"
#include "steps/nature_and_demeanor.h"
#include "steps/road.h"
#include "steps/sex_and_clan.h"

namespace nocturne {
namespace {

constexpr std::array<StepPass, 8> kSteps = {
    askIdentity,      chooseSexAndClan, chooseNatureAndDemeanor, chooseDisciplines,
    chooseAttributes, chooseAbilities,  chooseBackgrounds,       chooseRoad,
};

constexpr float kMalkavian = 11;

}  // namespace

void CreationFlow::create() {
  for (StepPass step : kSteps) confirmStep(step, console_, random_, character_);
  console_.clearScreen();
  character_.derangement.fill('_');
  if (character_.clanNumber == kMalkavian) chooseDerangement(console_, random_, character_);
}

void CreationFlow::run(SheetFileSystem& files) {
  create();
  showSheet(console_, character_);
  saveSheet(console_, character_, files);
}

}  // namespace nocturne

namespace nocturne {

int runProgram(Keyboard& keyboard, Display& display, bool interactive, SheetFileSystem& files) {
  return runDialogue(keyboard, display, interactive, RandomSource::kStartState, files).status;
}

DialogueOutcome runDialogue(Keyboard& keyboard, Display& display, bool interactive,
                            std::uint32_t startState, SheetFileSystem& files) {
  Console console(keyboard, display, interactive);
  keyboard.beforeWaiting([&display] { display.flush(); });
  RandomSource random(startState);
  CreationFlow flow(console, random);
  DialogueOutcome outcome;
  bool ended = false;
  try {
    flow.run(files);
    ended = true;
  } catch (const ProgramExit& exit) {
    outcome.status = exit.status;
  }
  try {
    console.present();
    display.flush();
  } catch (const ProgramExit& exit) {
    if (outcome.status == 0) outcome.status = exit.status;
  }
  if (ended && outcome.status == 0) outcome.character = flow.character();
  return outcome;
}

}  // namespace nocturne
