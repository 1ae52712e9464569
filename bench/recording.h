// Records what the console tells its display during a run, key by key, so that the same
// sequence of events can be drawn again by any renderer.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/typical_run.h"
#include "console/display.h"
#include "console/keyboard.h"
#include "flow/creation_flow.h"
#include "terminal/posix_file_system.h"

namespace nocturne::bench {

struct Event {
  enum class Kind { key, cleared, scrolled, beep, insertOn, insertOff, present };
  Kind kind;
  int index = 0;  // key: its place in the script; present: its place in Recording::frames
};

struct Recording {
  std::vector<ScriptKey> keys;
  std::vector<Event> events;
  std::vector<Screen> frames;  // the screen at every present, cursor included
};

class RecordingKeyboard : public Keyboard {
 public:
  explicit RecordingKeyboard(Recording& recording) : recording_(recording) {}
  Key readKey() override {
    if (next_ == recording_.keys.size()) return {KeyCode::endOfInput};
    recording_.events.push_back({Event::Kind::key, static_cast<int>(next_)});
    return recording_.keys[next_++].key;
  }

 private:
  Recording& recording_;
  std::size_t next_ = 0;
};

class RecordingDisplay : public Display {
 public:
  explicit RecordingDisplay(Recording& recording) : recording_(recording) {}
  void cleared() override { add(Event::Kind::cleared); }
  void scrolled() override { add(Event::Kind::scrolled); }
  void beep() override { add(Event::Kind::beep); }
  void insertMode(bool on) override { add(on ? Event::Kind::insertOn : Event::Kind::insertOff); }
  void present(const Screen& screen) override {
    recording_.events.push_back({Event::Kind::present, static_cast<int>(recording_.frames.size())});
    recording_.frames.push_back(screen);
  }

 private:
  void add(Event::Kind kind) { recording_.events.push_back({kind}); }
  Recording& recording_;
};

inline std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Saves into the folder the run works in, whatever the user's desktop.
class HereFileSystem : public PosixFileSystem {
 public:
  std::string defaultFolder() override { return {}; }
};

// Runs the program in a fresh temporary folder (where the save lands) and removes it after.
template <typename Body>
void inTemporaryFolder(Body&& body) {
  std::string pattern = (std::filesystem::temp_directory_path() / "nocturne-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  const auto home = std::filesystem::current_path();
  std::filesystem::current_path(pattern);
  try {
    body(std::filesystem::path(pattern));
  } catch (...) {
    std::filesystem::current_path(home);
    std::filesystem::remove_all(pattern);
    throw;
  }
  std::filesystem::current_path(home);
  std::filesystem::remove_all(pattern);
}

// The typical run typed key by key, recorded. Fails unless the saved sheet is the checked one,
// so the corrections in the script cannot change what the run decides.
inline Recording recordTypicalRun() {
  Recording recording;
  recording.keys = typedKeys(readReplies(typicalRepliesPath()));
  inTemporaryFolder([&recording](const std::filesystem::path& folder) {
    RecordingKeyboard keyboard(recording);
    RecordingDisplay display(recording);
    HereFileSystem files;
    if (runProgram(keyboard, display, false, files) != 0) throw std::runtime_error("run failed");
    const std::string saved = readWholeFile(folder / "char1.txt");
    const std::string expected =
        readWholeFile(std::string(NOCTURNE_FULL_RUNS) + "/typical.sheet.txt");
    if (saved != expected) throw std::runtime_error("the typed run saved another sheet");
  });
  return recording;
}

}  // namespace nocturne::bench
