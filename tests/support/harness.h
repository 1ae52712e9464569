// Drives the console in tests: replies or keys from a script, the screen read back as text, and
// the transcript of everything printed.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/random_source.h"
#include "console/transcript.h"
#include "record/character.h"

namespace nocturne::testing {

// Replies as whole lines, as from redirected input; a key wait takes one character of the next
// line, the end of a line being Enter. Past the script: the end of input.
class ScriptedReplies : public Keyboard {
 public:
  ScriptedReplies() = default;
  ScriptedReplies(std::initializer_list<std::string_view> replies) { add(replies); }
  void add(std::initializer_list<std::string_view> replies) {
    for (auto r : replies) lines_.emplace_back(r);
  }
  void add(std::string_view reply) { lines_.emplace_back(reply); }
  void addKeyPress() { lines_.emplace_back(); }  // an empty line answers one key wait

  bool deliversLines() const override { return true; }
  std::optional<std::string> readLine() override {
    if (lines_.empty()) return std::nullopt;
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
  }
  Key readKey() override {
    if (lines_.empty()) return {KeyCode::endOfInput};
    std::string& line = lines_.front();
    if (line.empty()) {
      lines_.pop_front();
      return {KeyCode::enter};
    }
    Key key{KeyCode::character, static_cast<std::uint8_t>(line.front())};
    line.erase(0, 1);
    return key;
  }
  std::size_t left() const { return lines_.size(); }

 private:
  std::deque<std::string> lines_;
};

// Key presses, as from a keyboard in raw mode. Past the script: the end of input.
class ScriptedKeys : public Keyboard {
 public:
  void add(Key key) { keys_.push_back(key); }
  void type(std::string_view text) {
    for (char c : text) add({KeyCode::character, static_cast<std::uint8_t>(c)});
  }
  void press(KeyCode code) { add({code}); }
  Key readKey() override {
    if (keys_.empty()) return {KeyCode::endOfInput};
    Key key = keys_.front();
    keys_.pop_front();
    return key;
  }

 private:
  std::deque<Key> keys_;
};

// Counts what a transcript does not show.
class CountingDisplay : public TranscriptDisplay {
 public:
  explicit CountingDisplay(std::string& out)
      : TranscriptDisplay([&out](std::string_view bytes) { out += bytes; }) {}
  void beep() override { ++beeps; }
  void scrolled() override { ++scrolls; }
  // Tests read the transcript after any step: it is handed over at every present.
  void present(const Screen& screen) override {
    ++presents;
    TranscriptDisplay::present(screen);
    flush();
  }
  int beeps = 0;
  int scrolls = 0;
  int presents = 0;
};

// A row of the screen as its code page 437 bytes, trailing blanks removed.
inline std::string rowText(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= kColumns; ++column)
    text += static_cast<char>(screen.at(row, column).ch);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Every text-area row, trailing blanks removed.
inline std::vector<std::string> rows(const Screen& screen) {
  std::vector<std::string> all;
  for (int row = 1; row <= kRows; ++row) all.push_back(rowText(screen, row));
  return all;
}

// A console with scripted replies (or keys), a transcript in `transcript`, and the record and
// generator a step works on. Not interactive: the break and the fatal report do not wait.
// Write Harness<> h{"a", "b"} (one pair of braces: {{"a", "b"}} would make one string_view from
// two pointers).
template <typename Input = ScriptedReplies>
struct Harness {
  Harness() = default;
  Harness(std::initializer_list<std::string_view> replies) : input(replies) {}
  Harness(const Harness&) = delete;

  Input input;
  std::string transcript;
  CountingDisplay display{transcript};
  Console console{input, display, false};
  RandomSource random;
  Character character;
};

}  // namespace nocturne::testing
