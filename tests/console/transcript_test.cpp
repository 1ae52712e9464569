#include "console/transcript.h"

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "console/program_exit.h"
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

// Written straight into the transcript without the screen's cells, the console writes what the
// cells' path writes: items that fit and wrap, zones, replies from every column (the past-the-end
// one too) that wrap once or twice, rejections, clears, scrolling past row 24 and the report at
// the end of input; with and without echoed replies.
TEST(Transcript, WrittenDirectlyAsThroughTheScreen) {
  const std::string longReply(170, 'r');
  const auto play = [&](TranscriptDisplay::Cells cells, bool echoed) {
    testing::ScriptedReplies replies{"", "abc", "7", "1e39", "2", "x", longReply, "", "y", "z"};
    std::string out;
    TranscriptDisplay display([&out](std::string_view bytes) { out += bytes; }, echoed, cells);
    Console console(replies, display, false);
    try {
      console.clearScreen();
      console.printText(std::string(108, 'a'));
      console.printLine();
      console.printText("label");
      console.printNumber(5);
      console.nextZone();
      console.printNumber(-13);
      console.nextZone();
      console.printLine(std::string(80, 'b'));
      console.askText(std::string(78, 'p'));
      for (int row = 0; row < 30; ++row) console.printLine(std::to_string(row));
      console.printText(std::string(79, 'c'));
      console.askNumber("");   // "abc", then "7" from past the end of the row
      console.askNumber("Q");  // "1e39", then "2"
      console.printText(std::string(75, 'd'));
      console.printNumber(3);
      console.askText("\x80\xC9");  // "x"
      console.printText(std::string(20, 'e'));
      console.askText("");  // 170 characters from column 23
      console.printText(std::string(80, 'f'));
      console.askText("");      // an empty reply past the end of the row
      console.waitKey();        // "y" ends the wait
      console.askText("rest");  // the rest of the wait's line
      console.askText("");      // "z"
      console.askText("end");   // the end of input
    } catch (const ProgramExit&) {
    }
    display.flush();
    return out;
  };
  for (const bool echoed : {false, true}) {
    const std::string direct = play(TranscriptDisplay::Cells::notKept, echoed);
    EXPECT_NE(direct.find("Input past end of file"), std::string::npos) << direct;
    EXPECT_EQ(direct, play(TranscriptDisplay::Cells::kept, echoed)) << echoed;
  }
}

}  // namespace
}  // namespace nocturne
