// What the page should show, from the POSIX build: plays the dialogue on the key events of a
// script (one a line, as the page's script sends them: "t:a", ":Enter", "c:ArrowLeft") and
// writes, for each wait for a key, the screen the player sees then, as JSON; the files the run
// saves and exports go into the folder given, as the page's downloads should be.
//   page_reference FOLDER [OPTION...] < events  >  screens.json
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "console/cp437.h"
#include "terminal/posix_file_system.h"
#include "web/page_keys.h"

namespace nocturne {
namespace {

// The screen as the page's grid shows it: code page 437 as Unicode, a blank without colour.
std::string screenJson(const Screen& screen) {
  std::string rows, colours;
  for (int row = 1; row <= kRows; ++row) {
    std::u32string text;
    std::string colourRow;
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.at(row, column);
      const bool blank = cell.ch == 0 || cell.ch == ' ';
      text += blank ? U' ' : cp437::toUnicode(cell.ch);
      colourRow += (column > 1 ? "," : "") + std::to_string(blank ? 7 : cell.colour & 15);
    }
    std::string utf8 = "\"";
    for (char32_t c : text) {
      if (c == '"' || c == '\\') utf8 += '\\';
      if (c < 0x80) {
        utf8 += static_cast<char>(c);
      } else if (c < 0x800) {
        utf8 += static_cast<char>(0xC0 | (c >> 6));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        utf8 += static_cast<char>(0xE0 | (c >> 12));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    rows += (row > 1 ? "," : "") + utf8 + "\"";
    colours += (row > 1 ? ",[" : "[") + colourRow + "]";
  }
  const int column = screen.pastEnd() ? kColumns : screen.column();
  return "{\"rows\":[" + rows + "],\"cursor\":[" + std::to_string(screen.row()) + "," +
         std::to_string(column) + "],\"colours\":[" + colours + "]}";
}

class LastScreen : public Display {
 public:
  void present(const Screen& screen) override { last = screen; }
  Screen last;
};

class ScriptKeys : public Keyboard {
 public:
  explicit ScriptKeys(const LastScreen& display) : display_(display) {}
  Key readKey() override {
    aboutToWait();
    waits.push_back(screenJson(display_.last));
    for (std::string event; std::getline(std::cin, event);)
      if (std::optional<Key> key = keyFromPageEvent(event)) return *key;
    return Key{KeyCode::endOfInput};
  }
  std::vector<std::string> waits;

 private:
  const LastScreen& display_;
};

// Saves where the page's default folder stands for.
class FolderFileSystem : public PosixFileSystem {
 public:
  explicit FolderFileSystem(std::string folder) : folder_(std::move(folder)) {}
  std::string defaultFolder() override { return folder_; }

 private:
  std::string folder_;
};

}  // namespace
}  // namespace nocturne

int main(int argc, char** argv) {
  using namespace nocturne;
  if (argc < 2) return 2;
  const std::string folder = std::string(argv[1]) + "/";
  std::vector<const char*> arguments{"nocturne"};
  for (int i = 2; i < argc; ++i) arguments.push_back(argv[i]);
  arguments.push_back(nullptr);
  cli::CommandLine commandLine(static_cast<int>(arguments.size()) - 1, arguments.data());
  if (const std::optional<int> status = commandLine.runWithoutDialogue()) return *status;
  LastScreen display;
  ScriptKeys keys(display);
  FolderFileSystem files(folder);
  const int status = commandLine.finish(commandLine.playDialogue(keys, display, true, files));
  std::cout << "{\"status\":" << status << ",\"waits\":[";
  for (std::size_t i = 0; i < keys.waits.size(); ++i)
    std::cout << (i ? ",\n" : "\n") << keys.waits[i];
  std::cout << "],\n\"end\":" << screenJson(display.last) << "}\n";
  return 0;
}
