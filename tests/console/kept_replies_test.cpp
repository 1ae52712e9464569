#include "console/kept_replies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/program_exit.h"
#include "support/harness.h"

namespace nocturne::testing {
namespace {

// The lines as they reach the file, "mark" where the resume point falls.
struct LinesKept : ReplySink {
  std::vector<std::string> lines;
  void line(std::string_view utf8) override { lines.emplace_back(utf8); }
  void markResumePoint() override { lines.emplace_back("mark"); }
};

using Lines = std::vector<std::string>;

// Replayed lines first, drawn key by key as typed (a tab as the Tab key, UTF-8 as the code
// page), then the keyboard; each reply and key wait kept as it was entered.
TEST(KeptReplies, TheReplayComesFirstThenTheKeyboardAndEveryReplyIsKept) {
  ScriptedKeys keys;
  keys.type("Vlad");
  keys.press(KeyCode::enter);
  ReplayKeyboard replay(keys, "Zo\xC3\xAB\r\n\na\tb\n");
  LinesKept kept;
  RecordingKeyboard recording(replay, kept);
  std::string transcript;
  CountingDisplay display(transcript);
  Console console(recording, display, true);
  EXPECT_EQ(console.askText("name"), "Zo\x89");
  console.waitKey();
  EXPECT_EQ(console.askText("tab"), "a       b");
  console.markResumePoint();
  EXPECT_EQ(console.askText("typed"), "Vlad");
  EXPECT_EQ(kept.lines, (Lines{"Zo\xC3\xAB", "", "a       b", "mark", "Vlad"}));
  EXPECT_EQ(replay.linesLeft(), 0u);
}

// What a replay still holds at the end is counted, a last line without its line end too; the
// wait after a fatal report is the keyboard's, the rest of the replay dropped.
TEST(KeptReplies, RepliesLeftOverAreCountedAndTheLastKeyWaitIsTheKeyboards) {
  {
    ScriptedKeys keys;
    ReplayKeyboard replay(keys, "a\nb\n\nc");
    EXPECT_EQ(replay.readKey(), (Key{KeyCode::character, 'a'}));
    // What a key wait left of "a" is a reply of its own, as with redirected input.
    EXPECT_EQ(replay.linesLeft(), 4u);
  }
  ScriptedKeys keys;
  keys.type("x");
  ReplayKeyboard replay(keys, "y\nmore\n");
  std::string transcript;
  CountingDisplay display(transcript);
  Console console(replay, display, true);
  EXPECT_EQ(console.askText(""), "y");
  EXPECT_THROW(console.stopWithError("Path not found", {2, 0x112}), ProgramExit);
  EXPECT_EQ(keys.readKey().code, KeyCode::endOfInput) << "the keyboard's x was not the wait's";
  EXPECT_EQ(replay.linesLeft(), 1u);
}

// Over redirected input the replay gives whole lines, then the stream's.
TEST(KeptReplies, OverLinesTheReplayGivesLinesThenTheInputsOwn) {
  ScriptedReplies lines{"second"};
  ReplayKeyboard replay(lines, "first\n");
  EXPECT_TRUE(replay.deliversLines());
  EXPECT_EQ(replay.readLine(), "first");
  EXPECT_EQ(replay.readLine(), "second");
  EXPECT_EQ(replay.readLine(), std::nullopt);
}

// On a terminal that echoes what is typed (line by line), a replayed reply is written out, as
// nothing has shown it; a typed one is left to the echo.
TEST(KeptReplies, AReplayedReplyIsShownWhereTypedOnesAreEchoed) {
  ScriptedReplies lines{"typed"};
  ReplayKeyboard replay(lines, "replayed\n");
  std::string out;
  TranscriptDisplay display([&out](std::string_view bytes) { out += bytes; }, true);
  Console console(replay, display, true);
  console.askText("a");
  console.askText("b");
  console.present();
  display.flush();
  EXPECT_EQ(out, "a? replayed\nb? ");
}

}  // namespace
}  // namespace nocturne::testing
