/*
 * Fills one character by running a fixed table of steps on a shared console and generator, then
 * shows the sheet and offers to save it. runDialogue wraps the file system in a watcher, so that
 * once the flow has ended or thrown ProgramExit it still knows how the save went. Either way it
 * presents the last screen before it fills in the outcome. runProgram is the same run from a fixed
 * generator state, with only the status kept.
 */
#include "flow/creation_flow.h"

#include <array>
#include <string>
#include <string_view>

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

// A float because clanNumber is one; 11 is exact in a float, so == is reliable.
constexpr float kMalkavian = 11;

}  // namespace

void CreationFlow::create(Reviews reviews) {
  for (StepPass step : kSteps) {
    if (reviews == Reviews::asked)
      confirmStep(step, console_, random_, character_);
    else
      step(console_, random_, character_);
  }
  console_.clearScreen();
  // The fill comes before the chooser, since done afterwards it would wipe out the derangement of
  // clan 11. The other clans keep the 22 underscores.
  character_.derangement.fill('_');
  if (character_.clanNumber == kMalkavian) chooseDerangement(console_, random_, character_);
}

void CreationFlow::run(SheetFileSystem& files) {
  create();
  showSheet(console_, character_);
  console_.markResumePoint();
  saveSheet(console_, character_, files);
}

}  // namespace nocturne

namespace nocturne {

int runProgram(Keyboard& keyboard, Display& display, bool interactive, SheetFileSystem& files) {
  return runDialogue(keyboard, display, interactive, RandomSource::kStartState, files).status;
}

namespace {

// The platform's file system, noting a save that failed: the only time a save drops the new
// content it wrote.
class WatchedFiles final : public SheetFileSystem {
 public:
  explicit WatchedFiles(SheetFileSystem& files) : files_(files) {}
  bool saveFailed() const { return failed_; }

  Opened openForWriting(const std::string& path) override { return files_.openForWriting(path); }
  Opened openNewForWriting(const std::string& path) override {
    return files_.openNewForWriting(path);
  }
  Opened openForAppending(const std::string& path) override {
    return files_.openForAppending(path);
  }
  int write(Handle handle, std::string_view bytes) override { return files_.write(handle, bytes); }
  int close(Handle handle) override { return files_.close(handle); }
  int commit(const std::string& path) override {
    const int error = files_.commit(path);
    // Set only once commit has returned 0, so a path is never reported for a failed commit.
    if (error == 0) saved_ = path;
    return error;
  }
  void discard(const std::string& path) override {
    // Stays set for the rest of the run, even if a later commit succeeds.
    failed_ = true;
    files_.discard(path);
  }
  std::string defaultFolder() override { return files_.defaultFolder(); }
  bool exists(const std::string& path) override { return files_.exists(path); }
  bool isFolder(const std::string& path) override { return files_.isFolder(path); }
  std::string homeFolder() override { return files_.homeFolder(); }
  char separator() const override { return files_.separator(); }
  std::string_view separators() const override { return files_.separators(); }
  std::optional<std::string> systemName(std::string_view utf8) override {
    return files_.systemName(utf8);
  }

  const std::optional<std::string>& saved() const { return saved_; }

 private:
  SheetFileSystem& files_;
  bool failed_ = false;
  std::optional<std::string> saved_;
};

}  // namespace

DialogueOutcome runDialogue(Keyboard& keyboard, Display& display, bool interactive,
                            std::uint32_t startState, SheetFileSystem& platformFiles) {
  WatchedFiles files(platformFiles);
  Console console(keyboard, display, interactive);
  keyboard.beforeWaiting([&display] { display.flush(); });
  RandomSource random(startState);
  CreationFlow flow(console, random);
  DialogueOutcome outcome;
  bool ended = false;
  try {
    flow.run(files);
    // Reached only when run returns. A ProgramExit with status 0 leaves the same status, so the
    // status alone could not tell the two apart.
    ended = true;
  } catch (const ProgramExit& exit) {
    outcome.status = exit.status;
  }
  // Presenting and flushing can throw ProgramExit too, so they have their own try. A nonzero
  // status from the flow is kept over theirs.
  try {
    console.present();
    display.flush();
  } catch (const ProgramExit& exit) {
    if (outcome.status == 0) outcome.status = exit.status;
  }
  // A failed save leaves the character whole, and a copy elsewhere may be all the user keeps.
  if ((ended && outcome.status == 0) || files.saveFailed()) outcome.character = flow.character();
  outcome.saveFailed = files.saveFailed();
  outcome.savedPath = files.saved();
  return outcome;
}

}  // namespace nocturne
