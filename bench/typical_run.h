// The typical run as the benchmarks replay it: the golden reply file, either as whole replies
// (redirected input) or typed key by key with a few corrections and insertions on the way.
#pragma once

#include <deque>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/keyboard.h"

namespace nocturne::bench {

inline std::string typicalRepliesPath() {
  return std::string(NOCTURNE_FULL_RUNS) + "/typical.replies";
}

inline std::vector<std::string> readReplies(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> replies;
  for (std::string line; std::getline(in, line);) replies.push_back(line);
  return replies;
}

// What a key does to the reply, so that its cost can be looked up afterwards.
enum class KeyRole {
  append,        // a character typed at the end of the reply, in overwrite mode
  insertMiddle,  // a character inserted before the end, in insert mode
  backspaceEnd,  // Backspace at the end of the reply
  other,         // Enter, a movement key, Insert, a key at a key wait
};

struct ScriptKey {
  Key key;
  KeyRole role;
};

// Every reply character is a key, then Enter; a key wait takes the Enter of an empty reply.
// Every reply of two or more characters has its first character typed last: the rest, Home,
// Insert, the first character inserted before the others, Enter. Here and there a shorter
// reply is typed with a slip that is taken back: a wrong character, Backspace, the right one. The
// replies that reach the program stay those of the file.
inline std::vector<ScriptKey> typedKeys(const std::vector<std::string>& replies) {
  std::vector<ScriptKey> keys;
  auto character = [&keys](char c, KeyRole role) {
    keys.push_back({{KeyCode::character, static_cast<std::uint8_t>(c)}, role});
  };
  auto press = [&keys](KeyCode code, KeyRole role) { keys.push_back({{code}, role}); };
  int index = 0;
  for (const std::string& reply : replies) {
    const bool insertFirst = reply.size() >= 2;
    const bool slip = !reply.empty() && !insertFirst && index % 7 == 0;
    if (insertFirst) {
      for (std::size_t i = 1; i < reply.size(); ++i) character(reply[i], KeyRole::append);
      press(KeyCode::home, KeyRole::other);
      press(KeyCode::insert, KeyRole::other);
      character(reply[0], KeyRole::insertMiddle);
    } else {
      for (char c : reply) character(c, KeyRole::append);
      if (slip) {
        const char wrong = reply.back() == 'x' ? 'y' : 'x';
        keys.pop_back();
        character(wrong, KeyRole::append);
        press(KeyCode::backspace, KeyRole::backspaceEnd);
        character(reply.back(), KeyRole::append);
      }
    }
    press(KeyCode::enter, KeyRole::other);
    ++index;
  }
  return keys;
}

}  // namespace nocturne::bench
