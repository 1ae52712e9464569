#include "console/transcript.h"

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "support/harness.h"

namespace nocturne {
namespace {

// Every screen byte goes out as the character the screen shows: NUL as a blank, the control
// bytes and 127 as their glyphs, so a transcript never carries a control character.
TEST(Transcript, ScreenBytesGoOutAsTheirGlyphsInUtf8) {
  const struct {
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {std::string("a\0b", 3), "a b"},
      {"\x01\x09\x1B\x1F", "\xE2\x98\xBA\xE2\x97\x8B\xE2\x86\x90\xE2\x96\xBC"},  // ☺ ○ ← ▼
      {"\x7F", "\xE2\x8C\x82"},                                                  // ⌂
      {"\x80\xB0\xC9\xE1\xFF", "\xC3\x87\xE2\x96\x91\xE2\x95\x94\xC3\x9F\xC2\xA0"},  // Ç░╔ß nbsp
  };
  for (const auto& c : cases) {
    testing::Harness<> h;
    h.console.printText(c.bytes);
    h.console.present();
    EXPECT_EQ(h.transcript, c.utf8) << c.bytes;
  }
}

// The printable bytes and the characters typed in map back and forth without a clash.
TEST(Transcript, PrintableBytesRoundTripThroughUnicode) {
  for (int b = 32; b < 256; ++b) {
    if (b == 127) continue;
    EXPECT_EQ(cp437::fromUnicode(cp437::toUnicode(static_cast<std::uint8_t>(b))), b) << b;
  }
  for (int b = 1; b < 32; ++b)  // byte 0 shows as a blank
    EXPECT_EQ(cp437::fromUnicode(cp437::toUnicode(static_cast<std::uint8_t>(b))), std::nullopt)
        << b;
}

// On a terminal whose echo has shown each reply and its Enter, the transcript leaves out both;
// everything else, the rejection's own line breaks included, is as usual.
TEST(Transcript, EchoedRepliesAreNotWrittenAgain) {
  for (const bool echoed : {false, true}) {
    SCOPED_TRACE(echoed);
    testing::ScriptedReplies replies{"x", "5", "Vlad"};
    std::string out;
    TranscriptDisplay display([&out](std::string_view bytes) { out += bytes; }, echoed);
    Console console(replies, display, false);
    EXPECT_EQ(console.askNumber("N"), 5);
    EXPECT_EQ(console.askText(""), "Vlad");
    console.printLine("done");
    display.flush();
    EXPECT_EQ(out, echoed ? "N? \nRedo from start\nN? ? done\n"
                          : "N? x\n\nRedo from start\nN? 5\n? Vlad\ndone\n");
  }
}

}  // namespace
}  // namespace nocturne
