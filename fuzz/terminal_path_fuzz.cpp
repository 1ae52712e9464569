// The program on a terminal, in process: key bytes go through the key decoder (the wait for more
// running out at chosen places), the whole dialogue runs, and the terminal display's bytes go
// into the strict terminal model (support/terminal_model.h): every byte out is valid UTF-8, a
// known escape sequence or one of CR, LF, BS and BEL; every cursor movement lands inside the
// screen without leaning on the terminal's clamping or automatic wrap; and after every present the
// model shows what the console's screen holds, the cursor where the console has it. The model
// answers the display's REP probe (or stays silent) and repeats what the input chose; REP beyond
// the probe's own, of a glyph the terminal does not repeat, is a fault. Ctrl+Z gives the terminal
// back and takes it again, as a stop and a resume do. Saving stays inside a folder of the
// target's own (see work_folder.h).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/screen.h"
#include "flow/creation_flow.h"
#include "support/terminal_model.h"
#include "terminal/key_decoder.h"
#include "terminal/posix_file_system.h"
#include "terminal/terminal_display.h"
#include "terminal/terminal_profile.h"
#include "terminal/terminal_writer.h"
#include "work_folder.h"

namespace {

using nocturne::testing::TerminalModel;

[[noreturn]] void fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "terminal model: %s %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

// Checks the model against every screen the console presents, and hands its answers to the
// probe back to the display.
class CheckedDisplay : public nocturne::TerminalDisplay {
 public:
  CheckedDisplay(TerminalModel& model, nocturne::TerminalProfile profile)
      : TerminalDisplay(model, profile), model_(model) {}

  void present(const nocturne::Screen& screen) override {
    TerminalDisplay::present(screen);
    check(screen);
    for (const auto& [row, column] : model_.takeReports()) positionReported(row, column);
  }

 private:
  NOCTURNE_NOT_COVERED void check(const nocturne::Screen& screen) const {
    if (!model_.fault().empty()) fail(model_.fault().c_str());
    if (!model_.idle()) fail("a present ends inside a sequence");
    // The probe's own two may be ignored; any later one is REP the terminal did not show.
    if (model_.ignoredRepeats() > 2) fail("a repeat the terminal does not do");
    if (const std::string difference = model_.differences(screen); !difference.empty())
      fail(difference.c_str());
  }

  TerminalModel& model_;
};

// Keys from the input bytes through the key decoder. The wait for more runs out after byte i
// when bit i%8 of the mask is set; at the end of the bytes the input ends.
class FuzzKeyboard : public nocturne::Keyboard {
 public:
  FuzzKeyboard(const std::uint8_t* data, std::size_t size, std::uint8_t timeouts,
               CheckedDisplay& display, TerminalModel& model)
      : data_(data), size_(size), timeouts_(timeouts), display_(display), model_(model) {}

  nocturne::Key readKey() override {
    for (;;) {
      if (const auto key = decoder_.take()) {
        if (key->code != nocturne::KeyCode::suspend) return *key;
        // Stopped and resumed: the terminal given back (the CAN before the exit bytes changes
        // nothing outside a sequence), then drawn again whole.
        model_.write(display_.exitSequence());
        display_.reenter();
        display_.repaint();
        display_.refresh();
        continue;
      }
      if (offset_ == size_) {
        decoder_.timeout();
        if (const auto key = decoder_.take()) return *key;
        return {nocturne::KeyCode::endOfInput};
      }
      decoder_.feed(data_[offset_]);
      if ((timeouts_ >> (offset_ % 8)) & 1) decoder_.timeout();
      ++offset_;
    }
  }
  void pauseAndDiscardTypeahead() override { decoder_.reset(); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
  std::uint8_t timeouts_;
  CheckedDisplay& display_;
  TerminalModel& model_;
  nocturne::KeyDecoder decoder_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::makeWorkFolder();
  return 0;
}

// The first byte picks the terminal (its family, colours or NO_COLOR, whether it answers
// cursor position requests and what it repeats), the second the places where the key wait runs
// out; the rest are the keys.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static constexpr nocturne::TerminalFamily kFamilies[] = {
      nocturne::TerminalFamily::xterm, nocturne::TerminalFamily::multiplexer,
      nocturne::TerminalFamily::linuxConsole, nocturne::TerminalFamily::other};
  static constexpr nocturne::Repeats kRepeats[] = {nocturne::Repeats::any, nocturne::Repeats::ascii,
                                                   nocturne::Repeats::none, nocturne::Repeats::any};
  nocturne::TerminalProfile profile;
  profile.family = kFamilies[data[0] & 3];
  profile.colours = (data[0] & 4) == 0;
  TerminalModel model({.repeats = kRepeats[(data[0] >> 4) & 3],
                       .answersPositions = (data[0] & 8) == 0,
                       .colours = profile.colours});
  CheckedDisplay display(model, profile);
  display.probeRepeats();
  FuzzKeyboard keyboard(data + 2, size - 2, data[1], display, model);
  fuzzing::enterWorkFolder();
  // Saved in the work folder, never on the desktop.
  struct HereFileSystem : nocturne::PosixFileSystem {
    std::string defaultFolder() override { return {}; }
  } files;
  const int status = nocturne::runProgram(keyboard, display, true, files);
  fuzzing::leaveWorkFolder();
  if (status != 0 && status != 1) fail("an exit status other than 0 and 1");
  // The way out leaves the terminal as a shell expects it.
  model.write(display.exitSequence());
  if (!model.fault().empty()) fail(model.fault().c_str());
  if (!model.idle()) fail("the exit bytes end inside a sequence");
  return 0;
}
