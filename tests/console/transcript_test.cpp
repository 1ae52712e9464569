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

// Runs of printable bytes are copied many bytes at a time: every length and every place of one
// or two other bytes, against each byte's glyph on its own.
TEST(Transcript, RunsOfEveryLengthAroundOtherBytesKeepEachGlyph) {
  const auto glyph = [](char byte) {
    const char32_t c = cp437::toUnicode(static_cast<std::uint8_t>(byte));
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    if (c < 0x800)
      return std::string{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    return std::string{static_cast<char>(0xE0 | (c >> 12)),
                       static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                       static_cast<char>(0x80 | (c & 0x3F))};
  };
  for (const char other : {'\0', '\x1F', '\x7F', '\x80', '\xFF'}) {
    for (std::size_t length = 1; length <= 20; ++length) {
      for (std::size_t a = 0; a <= length; ++a) {
        for (std::size_t b = a; b <= length; ++b) {
          std::string bytes(length, '~');
          for (std::size_t k = 0; k < length; ++k) bytes[k] = static_cast<char>(' ' + k % 95);
          if (a < length) bytes[a] = other;
          if (b < length) bytes[b] = '\x01';
          std::string expected;
          for (const char byte : bytes) expected += glyph(byte);
          std::string out;
          TranscriptDisplay display([&](std::string_view piece) { out += piece; });
          display.writtenRun(bytes);
          display.flush();
          ASSERT_EQ(out, expected) << length << " " << a << " " << b;
        }
      }
    }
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
