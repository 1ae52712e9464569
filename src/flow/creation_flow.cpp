#include "flow/creation_flow.h"

#include <array>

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
    askIdentity,       chooseSexAndClan, chooseNatureAndDemeanor, chooseDisciplines,
    chooseAttributes,  chooseAbilities,  chooseBackgrounds,       chooseRoad,
};

constexpr float kMalkavian = 11;

}  // namespace

void CreationFlow::run() {
  for (StepPass step : kSteps) confirmStep(step, console_, random_, character_, answer_);
  console_.clearScreen();
  character_.derangement.fill('_');
  if (character_.clanNumber == kMalkavian) chooseDerangement(console_, random_, character_);
  showSheet(console_, character_);
  saveSheet(console_, character_, answer_);
}

}  // namespace nocturne
